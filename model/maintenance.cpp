// Derived structure of a model: pre and post lists, connected components
// and state diameters. None of it stamps the modification signature.

#include <vector>

#include "model/container.h"

namespace {

// For every state, a run of neighbour identifiers in transition-id order,
// stored end to end (compressed rows).
struct Adjacency {
  std::vector<int> start;  // state count + 1 offsets
  std::vector<int> states;
};

// Neighbours over the transitions whose `from` endpoint is a valid state s
// and whose `to` endpoint is a valid state: the `to` states, listed under s.
template <class From, class To>
Adjacency build_adjacency(const vorn_tpen_transition* transitions, int nbr_transitions,
                          int nbr_etats, From from, To to) {
  auto valid = [nbr_etats](int s) { return s >= 0 && s < nbr_etats; };
  Adjacency adj;
  adj.start.assign(nbr_etats + 1, 0);
  for (int j = 0; j < nbr_transitions; ++j) {
    int a = from(transitions[j]);
    int b = to(transitions[j]);
    if (valid(a) && valid(b)) ++adj.start[a + 1];
  }
  for (int s = 0; s < nbr_etats; ++s) adj.start[s + 1] += adj.start[s];
  adj.states.resize(adj.start[nbr_etats]);
  std::vector<int> fill(adj.start.begin(), adj.start.end() - 1);
  for (int j = 0; j < nbr_transitions; ++j) {
    int a = from(transitions[j]);
    int b = to(transitions[j]);
    if (valid(a) && valid(b)) adj.states[fill[a]++] = b;
  }
  return adj;
}

}  // namespace

void vorn_tpen_fichier::raj_pre_post_transitions() { internal_raj_pre_post_transitions(); }

void vorn_tpen_fichier::internal_raj_pre_post_transitions() {
  const int n = nbr_etats();
  for (auto& etat : etats_) etat.clear_pre_post_transitions();
  for (int j = 0; j < nbr_transitions_; ++j) {
    const int amont = transitions_[j].mon_ident_etat_amont();
    const int aval = transitions_[j].mon_ident_etat_aval();
    if (amont >= 0 && amont < n) etats_[amont].add_post_transition(j);
    if (aval >= 0 && aval < n) etats_[aval].add_pre_transition(j);
  }
}

void vorn_tpen_fichier::update_simple_connexite() {
  if (modele_ == 0 || modele_ == -1) return;
  const int n = nbr_etats();
  const vorn_tpen_transition* table = transitions_.data();
  auto amont = [](const vorn_tpen_transition& t) { return t.mon_ident_etat_amont(); };
  auto aval = [](const vorn_tpen_transition& t) { return t.mon_ident_etat_aval(); };
  // Predecessors are queued before successors at each step, each group in
  // transition-id order.
  const Adjacency predecessors = build_adjacency(table, nbr_transitions_, n, aval, amont);
  const Adjacency successors = build_adjacency(table, nbr_transitions_, n, amont, aval);

  std::vector<std::vector<int>> composantes;
  std::vector<char> seen(n, 0);  // visited or queued
  std::vector<int> queue;
  queue.reserve(n);
  for (int i = 0; i < n; ++i) {
    if (seen[i]) continue;
    std::vector<int> composante;
    queue.clear();
    queue.push_back(i);
    seen[i] = 1;
    for (std::size_t head = 0; head < queue.size(); ++head) {
      const int s = queue[head];
      composante.push_back(s);
      for (const Adjacency* adj : {&predecessors, &successors})
        for (int k = adj->start[s]; k < adj->start[s + 1]; ++k) {
          const int voisin = adj->states[k];
          if (!seen[voisin]) {
            seen[voisin] = 1;
            queue.push_back(voisin);
          }
        }
    }
    composantes.push_back(std::move(composante));
  }
  composantes_ = std::move(composantes);
}

void vorn_tpen_fichier::normalise_diametre_etats() {
  if (modele_ != 2 && modele_ != 3) {
    for (auto& etat : etats_) etat.change_mon_diametre(1.0);
    return;
  }
  const int nbr_progs = nbr_progs_externes();
  for (auto& etat : etats_) {
    const int run = etat.mon_ident_run();
    // A run identifier that names no program is skipped: the loader runs
    // this on files it does not check.
    if (run < 0 || run >= nbr_progs) continue;
    const double q = static_cast<double>(progs_[run].nom_module().size()) / 3.4;
    etat.change_mon_diametre(q > 1.0 ? q : 1.0);
  }
}

std::list<int> vorn_tpen_fichier::SC_liste_etats(int k) const {
  if (k < 0 || k >= nombre_SC()) return {};
  const auto& composante = composantes_[k];
  return std::list<int>(composante.begin(), composante.end());
}

// Loads a model, runs its determinism check and prints, for each transition,
// a sum-of-products cover of its receptivity.
#include <iostream>
#include <memory>

#include <walkforge/bdd/bddpp.h>
#include <walkforge/model/container.h>
#include <walkforge/reader/parse.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: model_summary MODEL.vorn\n";
        return 2;
    }
    // The loader writes its "reading" line to the stream given here.
    std::unique_ptr<vorn_tpen_fichier> model(parse(argv[1], std::cerr));
    if (!model)
        return 1;

    std::cout << "model: " << model->nbr_etats() << " states, " << model->nbr_transitions()
              << " transitions\n";

    String findings;
    const bool deterministic = model->test_determinisme(findings) == 1;
    std::cout << "determinism: " << (deterministic ? "ok" : "failed") << "\n";
    if (!deterministic)
        std::cout << findings;

    // One variable per name a receptivity may test, in the model's order.
    bddpp_manager manager;
    for (const String& name : model->receptivity_variable_names())
        if (manager.Id_var_by_name(name) < 0)
            manager.New_var_last(name);
    for (int i = 0; i < model->nbr_transitions(); ++i) {
        int priority = 0, err = -1;
        const bdd f = manager.Parse_expression(model->receptivite_transition(i), &priority, &err);
        std::cout << "transition " << i << ": ";
        if (err != 0)
            std::cout << "does not parse\n";
        else
            std::cout << manager.Print_sop_to_String(" or ", " and ", "not ", "", f, 2) << "\n";
    }
    return deterministic ? 0 : 1;
}

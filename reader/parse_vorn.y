/* Grammar of `.vorn` model files.  Actions stay thin: they build a value,
   write their trace line and hand the value to the functions of
   build_vorn.h.  No error recovery: the first misplaced token ends the
   parse. */

%define api.prefix {vorn}
%define api.pure full
%define parse.error verbose
%expect 0

%code requires {
#include <list>
#include <utility>

#include "model/declarations.h"
#include "model/records.h"
#include "util/Stringpp.h"
}

%code {
#include "reader/detail/build_vorn.h"
#include "reader/detail/vorn_parser.h"

#define YYINITDEPTH 200
#define YYMAXDEPTH 10000

int vornlex(VORNSTYPE* value);

/* The line's "group[,alternative] --> " prefix is spelled out here, once per
   action, rather than formatted for each of a big model's millions of lines. */
#define TRACE(group, alternative, text) vorn_trace(TRACE_PREFIX_##alternative(group), text)
#define TRACE_PREFIX_1(group) #group " --> "
#define TRACE_PREFIX_2(group) #group ",2 --> "
#define TRACE_PREFIX_3(group) #group ",3 --> "
#define TRACE_PREFIX_4(group) #group ",4 --> "
#define TRACE_PREFIX_5(group) #group ",5 --> "
#define TRACE_PREFIX_6(group) #group ",6 --> "
#define TOKEN vorn_token_text()
}

%union {
  int entier;
  double reel;
  String* texte;
  std::list<String>* textes;
  vorn_declaration_variables* variable;
  std::list<vorn_declaration_variables>* variables;
  vorn_declaration_progs* prog;
  std::list<vorn_declaration_progs>* progs;
  vorn_declaration_functions* function;
  std::list<vorn_declaration_functions>* functions;
  vorn_declaration_constants* constant;
  std::list<vorn_declaration_constants>* constants;
  std::pair<int, String>* assign;
  std::list<std::pair<int, String>>* assigns;
  vorn_declaration_pres* pre;
  std::list<vorn_declaration_pres>* pres;
  vorn_run_instance* run;
}

/* "$end" is the name the error messages give the end of the file. */
%token VORN_END 0 "$end"
%token BASIC_MODEL_TOKEN 258
%token PAR_AUTOMATA_MODEL_TOKEN 259
%token LIGHT_ESTEREL_MODEL_TOKEN 260
%token SYNCCHARTS_MODEL_TOKEN 261
%token LE_VHDL_ASSIGN_TOKEN 262
%token LE_C_ASSIGN_TOKEN 263
%token LE_NUSMV_ASSIGN_TOKEN 264
%token LE_LUSTRE_ASSIGN_TOKEN 265
%token LE_ESTEREL_ASSIGN_TOKEN 266
%token N_S_TOKEN 267
%token F_S_TOKEN 268
%token DEUX_POINTS_TOKEN 269
%token VIRGULE_TOKEN 270
%token POINT_VIRGULE_TOKEN 271
%token NAME_TOKEN 272
%token TYPE_TOKEN 273
%token INPUT_TOKEN 274
%token SENSOR_TOKEN 275
%token OUTPUT_TOKEN 276
%token LOCAL_TOKEN 277
%token PRE_TOKEN 278
%token UNDEF_TOKEN 279
%token VARIABLE_TOKEN 280
%token RUN_TOKEN 281
%token FUNCTION_TOKEN 282
%token CONSTANT_TOKEN 283
%token ACTION_TOKEN 284
%token STAR_TOKEN 285
%token TRANSITION_TOKEN 286
%token ENCAPSULATION_TOKEN 287
%token TO_TOKEN 288
%token FROM_TOKEN 289
%token BY_TOKEN 290
%token SLASH_TOKEN 291
%token PAR_OUVRANTE_TOKEN 292
%token PAR_FERMANTE_TOKEN 293
%token NUMBER_TOKEN 294
%token DNUMBER_TOKEN 295
%token WORD_TOKEN 296
%token STRING_TOKEN 297

%type <entier> modele ident type_etat action_associe
%type <texte> mot nom_module identword typeinoutput chaine nom_etat
%type <reel> coord xpos_etat ypos_etat
%type <textes> def_types liste_types liste_mots liste_actions def_actions
%type <variables> def_inputs def_sensors def_outputs def_locals def_variables liste_inoutput
%type <variable> inoutput
%type <progs> def_runs liste_runs
%type <prog> run_entite
%type <functions> def_functions liste_functions
%type <function> function_entite
%type <constants> def_constants liste_constants
%type <constant> constant_entite
%type <assigns> assign_value_list
%type <assign> s_assign
%type <pres> def_pres liste_pres
%type <pre> pre_entite
%type <run> instance_run

/* Values still on the stack when a syntax error ends the parse. */
%destructor { delete $$; } <texte> <textes> <variable> <variables> <prog> <progs>
%destructor { delete $$; } <function> <functions> <constant> <constants> <assign> <assigns>
%destructor { delete $$; } <pre> <pres> <run>

%start synccharts

%%

synccharts
  : entete corps                      { vorn_finish_model(); TRACE(1, 1, "synccharts cree"); }
  ;

entete
  : NAME_TOKEN nom_module DEUX_POINTS_TOKEN modele POINT_VIRGULE_TOKEN
    def_types def_inputs def_sensors def_outputs def_locals def_variables
    def_runs def_functions def_constants def_pres def_actions
      {
        vorn_create_model($2, $4, {.types = $6, .inputs = $7, .sensors = $8, .outputs = $9,
                                   .locals = $10, .variables = $11, .runs = $12,
                                   .functions = $13, .constants = $14, .pres = $15,
                                   .actions = $16});
        TRACE(2, 1, "entete et table bdd cree");
      }
  | NAME_TOKEN nom_module DEUX_POINTS_TOKEN modele POINT_VIRGULE_TOKEN
    def_types def_inputs def_sensors def_outputs def_locals def_variables
    def_runs def_functions def_constants def_actions
      {
        vorn_create_model($2, $4, {.types = $6, .inputs = $7, .sensors = $8, .outputs = $9,
                                   .locals = $10, .variables = $11, .runs = $12,
                                   .functions = $13, .constants = $14, .actions = $15});
        TRACE(2, 2, "entete et table bdd cree version anterieur a 3.6.0");
      }
  | NAME_TOKEN nom_module DEUX_POINTS_TOKEN modele POINT_VIRGULE_TOKEN
    def_types def_inputs def_sensors def_outputs def_locals def_variables
    def_runs def_functions def_constants
      {
        vorn_create_model($2, $4, {.types = $6, .inputs = $7, .sensors = $8, .outputs = $9,
                                   .locals = $10, .variables = $11, .runs = $12,
                                   .functions = $13, .constants = $14,
                                   .actions = vorn_actions_from_outputs(*$9)});
        TRACE(2, 3, "entete et table bdd cree syntaxe anterieure a 1.3.0");
      }
  | NAME_TOKEN nom_module DEUX_POINTS_TOKEN modele POINT_VIRGULE_TOKEN
    def_inputs def_outputs def_locals def_runs
      {
        vorn_create_model($2, $4, {.inputs = $6, .outputs = $7, .locals = $8, .runs = $9});
        TRACE(2, 4, "entete et table bdd cree syntaxe V0");
      }
  ;

nom_module
  : mot                               { $$ = $1; }
  ;

modele
  : NUMBER_TOKEN                      { $$ = vorn_numeric_model(TOKEN); TRACE(3, 1, TOKEN); }
  | BASIC_MODEL_TOKEN                 { $$ = 0; TRACE(3, 2, TOKEN); }
  | PAR_AUTOMATA_MODEL_TOKEN          { $$ = 1; TRACE(3, 3, TOKEN); }
  | LIGHT_ESTEREL_MODEL_TOKEN         { $$ = 2; TRACE(3, 4, TOKEN); }
  | SYNCCHARTS_MODEL_TOKEN            { $$ = 3; TRACE(3, 5, TOKEN); }
  ;

def_types
  : TYPE_TOKEN liste_types POINT_VIRGULE_TOKEN
      { $$ = $2; TRACE(4, 1, "definition de la liste des types"); }
  ;

liste_types
  : %empty                            { $$ = new std::list<String>; TRACE(8, 1, "liste types vide"); }
  | mot                               { $$ = vorn_list_of($1); TRACE(8, 2, "liste types a un element"); }
  | liste_types VIRGULE_TOKEN mot     { $$ = vorn_append($1, $3); TRACE(8, 3, "ajoute type liste"); }
  ;

def_inputs
  : INPUT_TOKEN liste_inoutput POINT_VIRGULE_TOKEN
      { $$ = $2; TRACE(5, 1, "definition de la liste des inputs"); }
  ;

def_sensors
  : SENSOR_TOKEN liste_inoutput POINT_VIRGULE_TOKEN
      { $$ = $2; TRACE(10, 1, "definition de la liste des sensors"); }
  ;

def_outputs
  : OUTPUT_TOKEN liste_inoutput POINT_VIRGULE_TOKEN
      { $$ = $2; TRACE(11, 1, "definition de la liste des outputs"); }
  ;

def_locals
  : LOCAL_TOKEN liste_inoutput POINT_VIRGULE_TOKEN
      { $$ = $2; TRACE(12, 1, "definition de la liste des locals"); }
  ;

def_variables
  : VARIABLE_TOKEN liste_inoutput POINT_VIRGULE_TOKEN
      { $$ = $2; TRACE(13, 1, "definition de la liste des variables"); }
  ;

liste_inoutput
  : %empty
      { $$ = new std::list<vorn_declaration_variables>; TRACE(6, 1, "liste inoutput vide"); }
  | inoutput
      { $$ = vorn_list_of($1); TRACE(6, 2, "liste inoutput a un element"); }
  | liste_inoutput VIRGULE_TOKEN inoutput
      { $$ = vorn_append($1, $3); TRACE(6, 3, "ajoute inoutput liste"); }
  ;

inoutput
  : identword DEUX_POINTS_TOKEN typeinoutput
      { $$ = vorn_make_variable($1, $3); TRACE(7, 1, "input/output bool"); }
  ;

identword
  : mot                               { $$ = $1; }
  ;

typeinoutput
  : mot                               { $$ = $1; }
  | %empty                            { $$ = new String; }
  ;

mot
  : WORD_TOKEN                        { $$ = new String(TOKEN); TRACE(9, 1, TOKEN); }
  ;

def_runs
  : RUN_TOKEN liste_runs POINT_VIRGULE_TOKEN
      { $$ = $2; TRACE(14, 1, "definition de la liste des runs"); }
  ;

liste_runs
  : %empty
      { $$ = new std::list<vorn_declaration_progs>; TRACE(15, 1, "liste run vide"); }
  | run_entite
      {
        $$ = vorn_list_of($1);
        TRACE(15, 2, "liste run a un element");
        vorn_trace_always("REGLE FINIE");
      }
  | liste_runs VIRGULE_TOKEN run_entite
      { $$ = vorn_append($1, $3); TRACE(15, 3, "ajoute run liste"); }
  ;

run_entite
  : chaine DEUX_POINTS_TOKEN mot
      { $$ = vorn_make_run_split($1, $3); TRACE(16, 1, "creation d'un run (syntaxe desuette)"); }
  | chaine DEUX_POINTS_TOKEN mot DEUX_POINTS_TOKEN mot
      {
        $$ = vorn_make_run($1, $3, $5, nullptr, nullptr, nullptr);
        TRACE(16, 2, "creation d'un run (syntaxe desuette)");
      }
  | chaine DEUX_POINTS_TOKEN mot DEUX_POINTS_TOKEN mot DEUX_POINTS_TOKEN
    def_inputs def_sensors def_outputs
      { $$ = vorn_make_run($1, $3, $5, $7, $8, $9); TRACE(16, 3, "creation d'un run"); }
  ;

def_functions
  : FUNCTION_TOKEN liste_functions POINT_VIRGULE_TOKEN
      { $$ = $2; TRACE(17, 1, "definition de la liste des fonctions"); }
  ;

liste_functions
  : %empty
      { $$ = new std::list<vorn_declaration_functions>; TRACE(18, 1, "liste fonction vide"); }
  | function_entite
      { $$ = vorn_list_of($1); TRACE(18, 2, "liste fonction a un element"); }
  | liste_functions VIRGULE_TOKEN function_entite
      { $$ = vorn_append($1, $3); TRACE(18, 3, "ajoute fonction liste"); }
  ;

function_entite
  : mot mot PAR_OUVRANTE_TOKEN liste_mots PAR_FERMANTE_TOKEN
      { $$ = vorn_make_function($1, $2, $4); TRACE(19, 1, "creation d'une fonction"); }
  ;

liste_mots
  : %empty                            { $$ = new std::list<String>; TRACE(30, 1, "liste mots vide"); }
  | mot                               { $$ = vorn_list_of($1); TRACE(30, 2, "liste mots a un element"); }
  | liste_mots VIRGULE_TOKEN mot      { $$ = vorn_append($1, $3); TRACE(30, 3, "ajoute mot liste"); }
  ;

def_constants
  : CONSTANT_TOKEN liste_constants POINT_VIRGULE_TOKEN
      { $$ = $2; TRACE(20, 1, "definition de la liste des constantes"); }
  ;

liste_constants
  : %empty
      { $$ = new std::list<vorn_declaration_constants>; TRACE(21, 1, "liste constante vide"); }
  | constant_entite
      { $$ = vorn_list_of($1); TRACE(21, 2, "liste constante a un element"); }
  | liste_constants VIRGULE_TOKEN constant_entite
      { $$ = vorn_append($1, $3); TRACE(21, 3, "ajoute constante liste"); }
  ;

constant_entite
  : mot mot assign_value_list
      { $$ = vorn_make_constant($1, $2, $3); TRACE(22, 1, "creation d'une constante"); }
  ;

assign_value_list
  : %empty
      { $$ = new std::list<std::pair<int, String>>; TRACE(23, 1, "liste d'assignation vide"); }
  | assign_value_list s_assign
      { $$ = vorn_append($1, $2); TRACE(23, 2, "ajout assignation liste"); }
  ;

s_assign
  : chaine                            { $$ = vorn_make_assign(0, $1); TRACE(24, 1, "construction assignation"); }
  | LE_VHDL_ASSIGN_TOKEN chaine       { $$ = vorn_make_assign(2, $2); TRACE(24, 2, "construction assignation VHDL"); }
  | LE_C_ASSIGN_TOKEN chaine          { $$ = vorn_make_assign(1, $2); TRACE(24, 3, "construction assignation C"); }
  | LE_NUSMV_ASSIGN_TOKEN chaine      { $$ = vorn_make_assign(3, $2); TRACE(24, 4, "construction assignation NUSMV"); }
  | LE_LUSTRE_ASSIGN_TOKEN chaine     { $$ = vorn_make_assign(4, $2); TRACE(24, 5, "construction assignation LUSTRE"); }
  | LE_ESTEREL_ASSIGN_TOKEN chaine    { $$ = vorn_make_assign(5, $2); TRACE(24, 6, "construction assignation ESTEREL"); }
  ;

def_pres
  : PRE_TOKEN liste_pres POINT_VIRGULE_TOKEN
      { $$ = $2; TRACE(25, 1, "definition de la liste des pres"); }
  ;

liste_pres
  : %empty
      { $$ = new std::list<vorn_declaration_pres>; TRACE(26, 1, "liste pres vide"); }
  | pre_entite
      { $$ = vorn_list_of($1); TRACE(26, 2, "liste pres a un element"); }
  | liste_pres VIRGULE_TOKEN pre_entite
      { $$ = vorn_append($1, $3); TRACE(26, 3, "ajoute pre liste"); }
  ;

pre_entite
  : mot mot mot                       { $$ = vorn_make_pre($1, $2, $3); TRACE(27, 1, "creation d'un pre"); }
  | mot mot UNDEF_TOKEN               { $$ = vorn_make_pre($1, $2, nullptr); TRACE(27, 2, "creation d'un pre"); }
  ;

def_actions
  : ACTION_TOKEN liste_actions POINT_VIRGULE_TOKEN
      { $$ = $2; TRACE(28, 1, "definition de la liste des actions"); }
  ;

liste_actions
  : %empty                            { $$ = new std::list<String>; TRACE(29, 1, "liste action vide"); }
  | chaine                            { $$ = vorn_list_of($1); TRACE(29, 2, "liste action a un element"); }
  | liste_actions VIRGULE_TOKEN chaine
      { $$ = vorn_append($1, $3); TRACE(29, 3, "ajoute action liste"); }
  ;

chaine
  : STRING_TOKEN                      { $$ = vorn_string_value(TOKEN); TRACE(31, 1, TOKEN); }
  ;

corps
  : def_stars def_transitions         { TRACE(32, 1, "corps cree"); }
  | flag_encapsulation                { TRACE(32, 2, "mode encapsulation"); }
  ;

def_stars
  : STAR_TOKEN liste_stars POINT_VIRGULE_TOKEN
      { vorn_hand_states(); TRACE(33, 1, "definition table etat"); }
  ;

/* The states, transitions and their lists are built in place by the parser
   object (build_vorn.h): these rules carry no value. */
liste_stars
  : %empty                            { TRACE(34, 1, "generation liste vide"); }
  | star                              { TRACE(34, 2, "generation liste a un etat"); }
  | liste_stars VIRGULE_TOKEN star    { TRACE(34, 3, "ajoute etat liste"); }
  ;

star
  : type_etat nom_etat xpos_etat ypos_etat DEUX_POINTS_TOKEN instance_run DEUX_POINTS_TOKEN
    l_actions_associes
      { vorn_add_state($1, $2, $3, $4, $6); TRACE(35, 1, "genere etat"); }
  | type_etat nom_etat xpos_etat ypos_etat
      { vorn_add_state($1, $2, $3, $4, nullptr); TRACE(35, 2, "genere etat"); }
  ;

xpos_etat
  : coord                             { $$ = $1; TRACE(36, 1, TOKEN); }
  ;

ypos_etat
  : coord                             { $$ = $1; TRACE(37, 1, TOKEN); }
  ;

type_etat
  : N_S_TOKEN                         { $$ = 1; TRACE(38, 1, "etat de type Normal Star"); }
  | F_S_TOKEN                         { $$ = 2; TRACE(38, 2, "etat de type Final Star"); }
  ;

nom_etat
  : chaine                            { $$ = $1; TRACE(39, 1, "nom etat detecte"); }
  ;

instance_run
  : ident                             { $$ = vorn_make_run_instance($1, nullptr); TRACE(40, 1, "ident run"); }
  | ident chaine                      { $$ = vorn_make_run_instance($1, $2); TRACE(40, 2, "ident run avec renommage"); }
  ;

l_actions_associes
  : %empty
      { vorn_entry_actions_clear(); TRACE(41, 1, "generation liste vide d'actions associee"); }
  | l_actions_associes action_associe
      { vorn_entry_action($2); TRACE(41, 2, "ajoute action liste (actions associees)"); }
  ;

action_associe
  : ident                             { $$ = $1; TRACE(42, 1, "reconnaissance action associee"); }
  ;

def_transitions
  : TRANSITION_TOKEN liste_transitions POINT_VIRGULE_TOKEN
      { vorn_hand_transitions(); TRACE(43, 1, "definition table transition"); }
  ;

liste_transitions
  : %empty
      { TRACE(44, 1, "generation liste de transition vide"); }
  | transition
      { TRACE(44, 2, "ajoute transition liste"); }
  | liste_transitions VIRGULE_TOKEN transition
      { TRACE(44, 3, "ajoute transition liste"); }
  ;

transition
  : FROM_TOKEN ident TO_TOKEN ident TYPE_TOKEN ident BY_TOKEN liste_points DEUX_POINTS_TOKEN
    coord coord ident chaine_condition_recep SLASH_TOKEN l_actions_associes
      {
        vorn_add_transition($2, $4, $6, $10, $11, $12);
        TRACE(45, 1, "genere transition avec receptivite");
      }
  | FROM_TOKEN ident TO_TOKEN ident BY_TOKEN liste_points DEUX_POINTS_TOKEN
    coord coord ident chaine_condition_recep SLASH_TOKEN l_actions_associes
      {
        vorn_add_transition($2, $4, 0, $8, $9, $10);
        TRACE(45, 2, "genere transition avec receptivite");
      }
  | FROM_TOKEN ident TO_TOKEN ident TYPE_TOKEN ident BY_TOKEN liste_points DEUX_POINTS_TOKEN
    coord coord chaine_condition_recep SLASH_TOKEN l_actions_associes
      {
        vorn_add_transition($2, $4, $6, $10, $11, 0);
        TRACE(45, 3, "genere transition avec receptivite (compatibilite)");
      }
  | FROM_TOKEN ident TO_TOKEN ident BY_TOKEN liste_points DEUX_POINTS_TOKEN
    coord coord chaine_condition_recep SLASH_TOKEN l_actions_associes
      {
        vorn_add_transition($2, $4, 0, $8, $9, 0);
        TRACE(45, 4, "genere transition avec receptivite (compatibilite)");
      }
  ;

ident
  : NUMBER_TOKEN                      { $$ = vorn_int_value(TOKEN); TRACE(46, 1, TOKEN); }
  ;

chaine_condition_recep
  : STRING_TOKEN                      { vorn_entry_receptivity(TOKEN); TRACE(47, 1, TOKEN); }
  ;

liste_points
  : %empty                            { vorn_entry_points_clear(); TRACE(48, 1, "liste vide"); }
  | liste_points coord VIRGULE_TOKEN coord
      { vorn_entry_point($2, $4); TRACE(48, 2, "ajout point liste points"); }
  ;

coord
  : NUMBER_TOKEN                      { $$ = vorn_int_value(TOKEN); TRACE(49, 1, TOKEN); }
  | DNUMBER_TOKEN                     { $$ = vorn_real_value(TOKEN); TRACE(49, 2, TOKEN); }
  ;

flag_encapsulation
  : ENCAPSULATION_TOKEN POINT_VIRGULE_TOKEN
      { vorn_set_encapsulation(); TRACE(50, 1, "mode encapsulation"); }
  ;

%%

int vornlex(VORNSTYPE* /* value */)
{
  return pvorn_parser->lexer->yylex();
}

void vornerror(const char* message)
{
  vorn_report_error(message);
}

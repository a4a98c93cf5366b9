/* Grammar of receptivity expressions: an optional priority prefix "<n>",
   then an expression of names and constants with not, and, and the
   left-grouping or/xor/xnor level.  Actions stay thin: the work lives in
   bdd/detail/exp_bdd_actions.h.  The reduction of `input` accepts at once,
   so the first token that cannot continue the expression ends the parse
   and the text after it is ignored. */

%define api.prefix {exp_bdd}
%define api.pure full
%expect 0

%code requires {
class bdd;
}

%code {
#include "bdd/detail/exp_bdd_actions.h"
#include "bdd/parse_exp_bdd.h"

#define YYINITDEPTH 200
#define YYMAXDEPTH 10000
}

%union {
  bdd* function;
  long number;
}

%token TOK_END 0
%token TOK_OPEN TOK_CLOSE TOK_PRIO_OPEN TOK_PRIO_CLOSE
%token TOK_AND TOK_OR TOK_NOT TOK_XOR TOK_XNOR TOK_ZERO TOK_ONE TOK_NAME

%type <function> expression term factor
%type <number> priority_prefix priority_value

/* Values left on the stack by an error or by the early acceptance. */
%destructor { delete $$; } <function>

%start input

%%

input:
    priority_prefix expression { exp_bdd_accept($1, $2); YYACCEPT; }
  ;

priority_prefix:
    %empty                                      { $$ = 0; }
  | TOK_PRIO_OPEN priority_value TOK_PRIO_CLOSE { $$ = $2; }
  ;

priority_value:
    TOK_ZERO { exp_bdd_zero_priority(); YYABORT; }
  | TOK_ONE  { $$ = 1; }
  | TOK_NAME { if (!exp_bdd_priority_name(&$$)) YYABORT; }
  ;

expression:
    expression TOK_OR term   { $$ = exp_bdd_combine(exp_bdd_connective::disjunction, $1, $3); }
  | expression TOK_XOR term  { $$ = exp_bdd_combine(exp_bdd_connective::exclusion, $1, $3); }
  | expression TOK_XNOR term { $$ = exp_bdd_combine(exp_bdd_connective::equivalence, $1, $3); }
  | term                     { $$ = $1; }
  ;

term:
    term TOK_AND factor { $$ = exp_bdd_combine(exp_bdd_connective::conjunction, $1, $3); }
  | factor              { $$ = $1; }
  ;

factor:
    TOK_OPEN expression TOK_CLOSE { $$ = $2; }
  | TOK_NOT factor                { $$ = exp_bdd_negate($2); }
  | TOK_NAME                      { $$ = exp_bdd_variable(); }
  | TOK_ZERO                      { $$ = exp_bdd_constant(false); }
  | TOK_ONE                       { $$ = exp_bdd_constant(true); }
  ;

%%

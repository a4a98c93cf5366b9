#pragma once
/// The work behind the expression grammar's actions. Every function that takes
/// `bdd*` operands consumes them (frees what it does not return), so each value
/// on the parser stack has exactly one owner.

#include "bdd/bddpp.h"

/// The binary connectives of the expression language.
enum class exp_bdd_connective { conjunction, disjunction, exclusion, equivalence };

/// The combination of the two operands, built in the current parser's manager.
bdd* exp_bdd_combine(exp_bdd_connective connective, bdd* left, bdd* right);
/// The complement of the operand.
bdd* exp_bdd_negate(bdd* operand);
/// The variable named by the current token; false when no variable bears the name.
bdd* exp_bdd_variable();
/// The constant true or false.
bdd* exp_bdd_constant(bool value);
/// Reads the current token as a priority ("other" and "default" are -1, digits
/// their value, saturated at the largest int); false after writing the error.
bool exp_bdd_priority_name(long* priority);
/// Writes the error of a zero priority.
void exp_bdd_zero_priority();
/// Hands the complete parse to the current parser.
void exp_bdd_accept(long priority, bdd* result);

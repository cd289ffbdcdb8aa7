#pragma once
// The functions of filter and order texts. Arguments that are numbers where a text is wanted are
// written in their plain decimal form; texts where a number is wanted are read as numbers.
//
//   UPPER(t)                 t folded to capitals by rt::fold, the one case folding of the system
//   LOWER(t)                 t in small letters
//   CLIP(t)                  t without trailing blanks
//   LEN(t)                   the number of characters of t, trailing blanks included
//   SUB(t, p, n)             n characters of t from position p (1 = first, -1 = last, 0 as 1)
//   INSTRING(s, t [, step [, start]])
//                            the first position at or after start (default 1), going in steps of
//                            step (default 1; 0 as 1; negative goes backwards from start), where s
//                            stands in t; 0 when it stands nowhere or s is empty
//   ABS(x)                   the absolute value of x
//   BEGINS(t, prefix)        1 when t begins with prefix, else 0
//   CONTAINS(t, part)        1 when part stands somewhere in t, else 0
//
// BEGINS and CONTAINS ignore trailing blanks of their second argument, like every text comparison,
// so an empty or blank prefix or part is found in every text.
#include <QString>

#include "runtime/expr/Syntax.h"
#include "runtime/values/Value.h"

namespace rt {

struct FunctionInfo {
  ExprFunction id;
  const char* name;
  int minArgs;
  int maxArgs;
};

constexpr int kMaxFunctionArgs = 4;

// The function of that name (compared without regard to case), or nullptr.
const FunctionInfo* findFunction(const QString& name);
const FunctionInfo& functionInfo(ExprFunction id);

// Applies the function to count (within its argument range) evaluated arguments.
Value callFunction(ExprFunction id, const Value* args, int count);

}  // namespace rt

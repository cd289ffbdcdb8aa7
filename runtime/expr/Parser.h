#pragma once
// Reading filter and order texts into trees (the language is described in Syntax.h).
// A text that does not parse gives an ExprError saying what and where ("unexpected ')' at 14",
// "unexpected end of text at 20", "unknown function 'UPER' at 1"); no text makes the parser fail in
// any other way.
#include <QStringList>
#include <optional>

#include "runtime/expr/Syntax.h"

namespace rt {

// One expression filling the whole text.
Parsed<ExprNode> parseExpression(const QString& text);

// A view's filter: a blank text means no filter (nullopt), anything else must be an expression.
Parsed<std::optional<ExprNode>> parseFilter(const QString& text);

// An order text: expressions separated by commas, each descending when it starts with "-"
// ("UPPER(ALB:Artist),UPPER(ALB:Album)", "-UPPER(TUN:Artist)", "-TUN:Time"). A blank text is an
// empty list (the view keeps its key order).
Parsed<OrderList> parseOrder(const QString& text);

// The names a tree reads, in the order they are written, each once.
QStringList namesIn(const ExprNode& tree);

}  // namespace rt

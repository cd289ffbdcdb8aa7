/*
 * Turns filter and order texts into expression trees by recursive descent. The Lexer hands out one
 * token at a time, and the Parser holds the current one in tok_ while its grammar methods call
 * each other from OR, the loosest, down to names, literals and brackets. An error in the text is
 * thrown as a Failure from wherever it is noticed, and the public functions catch it and return
 * its ExprError. Stack use and tree height are checked as the tree grows, so a text nested too
 * deeply ends in such an error too.
 */
#include "runtime/expr/Parser.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <functional>

#include "runtime/expr/Functions.h"
#include "runtime/values/Text.h"

namespace rt {

namespace {

// Deeper trees than this are refused rather than risking the stack of the evaluator.
constexpr int kMaxDepth = 400;
// The parser's own recursion is limited by the stack it takes, not by a count of levels: what a level
// takes depends on the build (a sanitizer's frames are several times larger than an optimised build's).
constexpr std::ptrdiff_t kStackBudget = 1024 * 1024;

// The frame address stands in for the stack pointer; comparing two of them tells roughly how much
// stack lies between the calls.
const char* stackHere() { return static_cast<const char*>(__builtin_frame_address(0)); }

struct Token {
  enum class Kind { End, Number, Text, Name, Symbol, Bad, Unclosed };
  Kind kind = Kind::End;
  int pos = 0;  // 0-based
  QString text; // name as written, symbol, decoded text, number digits, or the bad character
  Value number;
};

// Keeps a reference to the text, which must outlive it. At the end of the text next() goes on
// returning End tokens, so advancing once more does no harm.
class Lexer {
 public:
  explicit Lexer(const QString& s) : s_(s) {}

  Token next() {
    while (i_ < s_.size() && s_[i_].isSpace()) ++i_;
    Token t;
    t.pos = int(i_);
    if (i_ >= s_.size()) return t;
    const QChar c = s_[i_];
    if (c.isLetter() || c == QLatin1Char('_')) return name(t);
    if (c.isDigit() || (c == QLatin1Char('.') && i_ + 1 < s_.size() && s_[i_ + 1].isDigit())) return number(t);
    if (c == QLatin1Char('\'')) return text(t);
    // Pairs are tried before single characters, otherwise <= would come out as < followed by =.
    static const char* const kTwo[] = {"<>", "<=", ">=", "=<", "=>", "~="};
    for (const char* two : kTwo)
      if (QStringView(s_).mid(i_, 2) == QLatin1String(two)) {
        t.kind = Token::Kind::Symbol;
        t.text = QLatin1String(two);
        i_ += 2;
        return t;
      }
    t.text = QString(c);
    ++i_;
    // A bad character is no error yet: the parser reports it when it meets the token, at the
    // position stored there.
    t.kind = QStringLiteral("=<>~&+-*/(),").contains(c) ? Token::Kind::Symbol : Token::Kind::Bad;
    return t;
  }

 private:
  Token name(Token& t) {
    const qsizetype from = i_;
    while (i_ < s_.size() && (s_[i_].isLetterOrNumber() || s_[i_] == QLatin1Char('_') || s_[i_] == QLatin1Char(':')))
      ++i_;
    t.kind = Token::Kind::Name;
    t.text = s_.mid(from, i_ - from);
    return t;
  }

  Token number(Token& t) {
    const qsizetype from = i_;
    bool real = false;
    while (i_ < s_.size() && s_[i_].isDigit()) ++i_;
    if (i_ < s_.size() && s_[i_] == QLatin1Char('.')) {
      real = true;
      ++i_;
      while (i_ < s_.size() && s_[i_].isDigit()) ++i_;
    }
    t.kind = Token::Kind::Number;
    t.text = s_.mid(from, i_ - from);
    bool whole = false;
    // Digits too many for a qint64 leave whole false and are read as a double, as is anything with
    // a point, such as .5 or 2.50.
    const qint64 n = real ? 0 : t.text.toLongLong(&whole);
    t.number = whole ? Value(n) : Value(t.text.toDouble());
    return t;
  }

  Token text(Token& t) {
    ++i_;
    QString out;
    while (i_ < s_.size()) {
      if (s_[i_] == QLatin1Char('\'')) {
        // A doubled quote stands for one quote and does not end the text: 'It''s' becomes It's.
        if (i_ + 1 < s_.size() && s_[i_ + 1] == QLatin1Char('\'')) {
          out += QLatin1Char('\'');
          i_ += 2;
          continue;
        }
        ++i_;
        t.kind = Token::Kind::Text;
        t.text = out;
        return t;
      }
      out += s_[i_++];
    }
    // pos still marks the opening quote, so the error points to where the text began.
    t.kind = Token::Kind::Unclosed;
    return t;
  }

  const QString& s_;
  qsizetype i_ = 0;
};

struct Failure {
  ExprError error;
};

// A subtree and its height, so that long chains of AND, OR or + are limited as well as nesting.
struct Sub {
  ExprNode node;
  int height = 1;
};

class Parser {
 public:
  // The stack is measured from here, and the first token is read at once, so tok_ is valid before
  // a grammar method runs.
  explicit Parser(const QString& text) : lexer_(text), stackBase_(stackHere()) { advance(); }

  ExprNode expression() {
    Sub s = condition();
    return std::move(s.node);
  }

  bool atSymbol(const char* symbol) const {
    return tok_.kind == Token::Kind::Symbol && tok_.text == QLatin1String(symbol);
  }
  bool atEnd() const { return tok_.kind == Token::Kind::End; }
  void advance() { tok_ = lexer_.next(); }
  [[noreturn]] void unexpected() const { fail(tok_.pos, describe(tok_)); }

 private:
  [[noreturn]] static void fail(int pos, const QString& message) { throw Failure{{pos + 1, message}}; }

  static QString describe(const Token& t) {
    switch (t.kind) {
      case Token::Kind::End: return QStringLiteral("unexpected end of text");
      case Token::Kind::Number: return QStringLiteral("unexpected number ") + t.text;
      case Token::Kind::Text: return QStringLiteral("unexpected text '") + t.text + QLatin1Char('\'');
      case Token::Kind::Name: return QStringLiteral("unexpected name '") + t.text + QLatin1Char('\'');
      case Token::Kind::Symbol: return QStringLiteral("unexpected '") + t.text + QLatin1Char('\'');
      case Token::Kind::Bad: return QStringLiteral("unexpected character '") + t.text + QLatin1Char('\'');
      case Token::Kind::Unclosed: return QStringLiteral("text not closed");
    }
    return QString();
  }

  bool atKeyword(const char* word) const {
    return tok_.kind == Token::Kind::Name && tok_.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
  }

  // Called where the parser recurses on nested text: brackets, a call's arguments, NOT and a sign.
  void checkNesting() const {
    if (std::abs(stackHere() - stackBase_) > kStackBudget) fail(tok_.pos, QStringLiteral("expression nested too deeply"));
  }

  static Sub node(ExprOp op, int pos, std::vector<Sub> operands) {
    Sub s;
    s.node.kind = ExprNode::Kind::Operator;
    s.node.op = op;
    s.node.position = pos + 1;
    for (auto& o : operands) {
      // A leaf has height 1, and an operator stands one above its tallest operand. In 1 + 1 + 1
      // the two operators have heights 2 and 3, so a plain sum of 400 operands passes and one of
      // 401 is refused, though the parser does not recurse deeper for it.
      s.height = std::max(s.height, o.height + 1);
      s.node.operands.push_back(std::move(o.node));
    }
    if (s.height > kMaxDepth) fail(pos, QStringLiteral("expression nested too deeply"));
    return s;
  }

  Sub binary(ExprOp op, Sub lhs, Sub rhs) {
    // The joined node takes the position of its left operand; the 1 is taken off because node()
    // adds it again.
    const int pos = lhs.node.position - 1;
    std::vector<Sub> operands;
    operands.push_back(std::move(lhs));
    operands.push_back(std::move(rhs));
    return node(op, pos, std::move(operands));
  }

  struct Infix {
    const char* spelling;  // a keyword when it starts with a letter
    ExprOp op;
  };
  static constexpr Infix kOr[] = {{"OR", ExprOp::Or}};
  static constexpr Infix kAnd[] = {{"AND", ExprOp::And}};
  static constexpr Infix kRelations[] = {
      {"=", ExprOp::Equal},      {"<>", ExprOp::NotEqual},      {"~=", ExprOp::NotEqual},
      {"<", ExprOp::Less},       {">", ExprOp::Greater},        {"<=", ExprOp::LessEqual},
      {"=<", ExprOp::LessEqual}, {">=", ExprOp::GreaterEqual},  {"=>", ExprOp::GreaterEqual},
  };
  static constexpr Infix kConcat[] = {{"&", ExprOp::Concat}};
  static constexpr Infix kSum[] = {{"+", ExprOp::Add}, {"-", ExprOp::Subtract}};
  static constexpr Infix kProduct[] = {{"*", ExprOp::Multiply}, {"/", ExprOp::Divide}};

  // Operands of the next tighter level joined by this level's operators, left to right; comparisons
  // take one operator at most.
  template <std::size_t N>
  Sub infix(Sub (Parser::*next)(), const Infix (&ops)[N], bool repeat = true) {
    Sub lhs = (this->*next)();
    for (;;) {
      const Infix* hit = nullptr;
      for (const auto& o : ops)
        if (QChar::isLetter(char16_t(o.spelling[0])) ? atKeyword(o.spelling) : atSymbol(o.spelling)) hit = &o;
      if (!hit) return lhs;
      advance();
      // The result becomes the next left operand, so 8 - 3 - 2 is read as (8 - 3) - 2.
      lhs = binary(hit->op, std::move(lhs), (this->*next)());
      // After one comparison the level ends: in a < b < c the second < is left over and is
      // reported as unexpected further up.
      if (!repeat) return lhs;
    }
  }

  Sub condition() { return infix(&Parser::conjunction, kOr); }
  Sub conjunction() { return infix(&Parser::negation, kAnd); }

  // NOT binds looser than a comparison, so NOT a = b negates the whole comparison, and tighter
  // than AND. It calls itself for its operand, which allows NOT NOT a.
  Sub negation() {
    if (atKeyword("NOT") || atSymbol("~")) {
      checkNesting();
      const int pos = tok_.pos;
      advance();
      std::vector<Sub> operand;
      operand.push_back(negation());
      return node(ExprOp::Not, pos, std::move(operand));
    }
    return comparison();
  }

  Sub comparison() { return infix(&Parser::concatenation, kRelations, false); }
  Sub concatenation() { return infix(&Parser::sum, kConcat); }
  Sub sum() { return infix(&Parser::product, kSum); }
  Sub product() { return infix(&Parser::unary, kProduct); }

  // The sign binds tighter than multiplication and division, so -a * b is read as (-a) * b.
  Sub unary() {
    if (atSymbol("-")) {
      checkNesting();
      const int pos = tok_.pos;
      advance();
      std::vector<Sub> operand;
      operand.push_back(unary());
      return node(ExprOp::Negate, pos, std::move(operand));
    }
    return primary();
  }

  Sub primary() {
    Sub s;
    s.node.position = tok_.pos + 1;
    switch (tok_.kind) {
      case Token::Kind::Number:
        s.node.value = tok_.number;
        advance();
        return s;
      case Token::Kind::Text:
        s.node.value = Value(tok_.text);
        advance();
        return s;
      case Token::Kind::Name:
        if (atKeyword("AND") || atKeyword("OR") || atKeyword("NOT")) unexpected();
        return nameOrCall();
      case Token::Kind::Symbol:
        if (atSymbol("(")) {
          checkNesting();
          advance();
          // Brackets leave no node of their own: the inner tree is returned with its own position
          // and height.
          Sub inner = condition();
          expect(")");
          return inner;
        }
        [[fallthrough]];
      default:
        unexpected();
    }
  }

  Sub nameOrCall() {
    const Token name = tok_;
    advance();
    Sub s;
    s.node.position = name.pos + 1;
    // A name with a colon is never taken as a call, and a function name without a bracket after it
    // is read as a plain name.
    if (!atSymbol("(") || name.text.contains(QLatin1Char(':'))) {
      s.node.kind = ExprNode::Kind::Name;
      s.node.name = name.text;
      return s;
    }
    const FunctionInfo* f = findFunction(name.text);
    if (!f) fail(name.pos, QStringLiteral("unknown function '") + name.text + QLatin1Char('\''));
    checkNesting();
    advance();
    s.node.kind = ExprNode::Kind::Call;
    s.node.function = f->id;
    // An empty argument list gets through here and is then refused by the argument count, since
    // the functions in the table take at least one.
    if (!atSymbol(")")) {
      for (;;) {
        Sub arg = condition();
        // Arguments raise the height as operands do, but a call is built here and not in node(),
        // so the limit has to be checked again below.
        s.height = std::max(s.height, arg.height + 1);
        s.node.operands.push_back(std::move(arg.node));
        if (!atSymbol(",")) break;
        advance();
      }
    }
    expect(")");
    const int n = int(s.node.operands.size());
    if (n < f->minArgs || n > f->maxArgs) fail(name.pos, arity(*f));
    if (s.height > kMaxDepth) fail(name.pos, QStringLiteral("expression nested too deeply"));
    return s;
  }

  static QString arity(const FunctionInfo& f) {
    const QString n = f.minArgs == f.maxArgs ? QString::number(f.minArgs)
                                             : QString::number(f.minArgs) + QStringLiteral(" to ") +
                                                   QString::number(f.maxArgs);
    return QLatin1String(f.name) + QStringLiteral(" takes ") + n +
           (f.maxArgs == 1 ? QStringLiteral(" argument") : QStringLiteral(" arguments"));
  }

  void expect(const char* symbol) {
    if (!atSymbol(symbol)) unexpected();
    advance();
  }

  Lexer lexer_;
  Token tok_;
  const char* stackBase_;
};

}  // namespace

Parsed<ExprNode> parseExpression(const QString& text) {
  try {
    Parser p(text);
    ExprNode tree = p.expression();
    if (!p.atEnd()) p.unexpected();
    return tree;
  } catch (const Failure& f) {
    return f.error;
  }
}

Parsed<std::optional<ExprNode>> parseFilter(const QString& text) {
  if (text.trimmed().isEmpty()) return std::optional<ExprNode>();
  auto parsed = parseExpression(text);
  if (!parsed) return parsed.error();
  return std::optional<ExprNode>(std::move(parsed.value()));
}

Parsed<OrderList> parseOrder(const QString& text) {
  OrderList list;
  if (text.trimmed().isEmpty()) return list;
  try {
    Parser p(text);
    for (;;) {
      OrderTerm term;
      // A leading minus belongs to the term, not to its expression: -a + b orders by a + b
      // descending, while --a orders by the negated a descending.
      if (p.atSymbol("-")) {
        term.descending = true;
        p.advance();
      }
      term.expr = p.expression();
      list.push_back(std::move(term));
      if (p.atEnd()) return list;
      if (!p.atSymbol(",")) p.unexpected();
      // After a comma another term is required, so a text ending in a comma fails with an
      // unexpected end.
      p.advance();
    }
  } catch (const Failure& f) {
    return f.error;
  }
}

QStringList namesIn(const ExprNode& tree) {
  QStringList names;
  // Visits a node before its operands, and those from left to right, which gives the written
  // order. Names that differ in case count as different.
  const std::function<void(const ExprNode&)> walk = [&](const ExprNode& n) {
    if (n.kind == ExprNode::Kind::Name && !names.contains(n.name)) names << n.name;
    for (const ExprNode& o : n.operands) walk(o);
  };
  walk(tree);
  return names;
}

}  // namespace rt

#include "velmora/formula/expr.h"

#include <charconv>

#include "velmora/formula/token.h"

namespace velmora_formula::parser {

bool Expr::Array::operator==(const Array& o) const { return rows == o.rows; }
bool Expr::Unary::operator==(const Unary& o) const { return op == o.op && expr == o.expr; }
bool Expr::Binary::operator==(const Binary& o) const {
  return op == o.op && left == o.left && right == o.right;
}
bool Expr::Call::operator==(const Call& o) const { return name == o.name && args == o.args; }
bool Expr::Invoke::operator==(const Invoke& o) const {
  return callee == o.callee && args == o.args;
}

namespace {

constexpr const char* kUnaryNames[] = {"Neg", "Plus", "Percent"};
constexpr const char* kBinaryNames[] = {"Add", "Sub", "Mul", "Div", "Pow", "Concat",
                                        "Eq",  "Neq", "Lt",  "Lte", "Gt",  "Gte", "Range",
                                        "Intersect"};

std::string bound(std::uint32_t v) { return v == kOpenEnd ? "*" : std::to_string(v); }

std::string sheet_prefix(const std::optional<std::string>& sheet) {
  return sheet ? *sheet + "!" : "";
}

std::string rectangle(std::uint32_t r1, std::uint32_t c1, std::uint32_t r2, std::uint32_t c2) {
  return bound(r1) + "," + bound(c1) + ":" + bound(r2) + "," + bound(c2);
}

void render(const Expr& e, std::string& out);

void render_args(const std::vector<Expr>& args, std::string& out) {
  out += "(";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (i) out += ", ";
    render(args[i], out);
  }
  out += ")";
}

void render(const Expr& e, std::string& out) {
  switch (e.kind()) {
    case Expr::Kind::Missing:
      out += "_";
      break;
    case Expr::Kind::Number: {
      char buf[64];
      const auto r = std::to_chars(buf, buf + sizeof buf, e.as<Expr::Number>()->value);
      out.append(buf, r.ptr);
      break;
    }
    case Expr::Kind::Text:
      out += lexer::debug_quoted(e.as<Expr::Text>()->value);
      break;
    case Expr::Kind::Bool:
      out += e.as<Expr::Bool>()->value ? "TRUE" : "FALSE";
      break;
    case Expr::Kind::Name:
      out += "Name(" + e.as<Expr::Name>()->name + ")";
      break;
    case Expr::Kind::CellRef: {
      const auto& r = *e.as<Expr::CellRef>();
      out += "Cell(" + sheet_prefix(r.sheet) + bound(r.row) + "," + bound(r.col) + ")";
      break;
    }
    case Expr::Kind::SpillRef: {
      const auto& r = *e.as<Expr::SpillRef>();
      out += "Spill(" + sheet_prefix(r.sheet) + bound(r.row) + "," + bound(r.col) + ")";
      break;
    }
    case Expr::Kind::Range: {
      const auto& r = *e.as<Expr::Range>();
      out += "Range(" + sheet_prefix(r.sheet) +
             rectangle(r.start_row, r.start_col, r.end_row, r.end_col) + ")";
      break;
    }
    case Expr::Kind::Range3D: {
      const auto& r = *e.as<Expr::Range3D>();
      out += "Range3D(" + r.first_sheet + ":" + r.last_sheet + "!" +
             rectangle(r.start_row, r.start_col, r.end_row, r.end_col) + ")";
      break;
    }
    case Expr::Kind::Array: {
      out += "{";
      const auto& rows = e.as<Expr::Array>()->rows;
      for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i) out += ";";
        for (std::size_t j = 0; j < rows[i].size(); ++j) {
          if (j) out += ",";
          render(rows[i][j], out);
        }
      }
      out += "}";
      break;
    }
    case Expr::Kind::Unary: {
      const auto& u = *e.as<Expr::Unary>();
      out += "(";
      out += kUnaryNames[static_cast<int>(u.op)];
      out += " ";
      render(*u.expr, out);
      out += ")";
      break;
    }
    case Expr::Kind::Binary: {
      const auto& b = *e.as<Expr::Binary>();
      out += "(";
      out += kBinaryNames[static_cast<int>(b.op)];
      out += " ";
      render(*b.left, out);
      out += " ";
      render(*b.right, out);
      out += ")";
      break;
    }
    case Expr::Kind::Call: {
      const auto& c = *e.as<Expr::Call>();
      out += c.name;
      render_args(c.args, out);
      break;
    }
    case Expr::Kind::Invoke: {
      const auto& v = *e.as<Expr::Invoke>();
      out += "Invoke[";
      render(*v.callee, out);
      out += "]";
      render_args(v.args, out);
      break;
    }
    case Expr::Kind::Error:
      out += velmora_model::calc::cell_error_display(e.as<Expr::Error>()->error);
      break;
  }
}

}  // namespace

std::string debug_tree(const Expr& expr) {
  std::string out;
  render(expr, out);
  return out;
}

}  // namespace velmora_formula::parser

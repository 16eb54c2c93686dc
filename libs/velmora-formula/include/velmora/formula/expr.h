// The expression tree of a parsed formula.
//
// Besides the syntax, every call node carries what the evaluator needs to
// dispatch without looking at names: the special form it is, whether it is an
// array-routed name, the local-name slot through which a LET or LAMBDA binding
// could shadow it, and a library target the engine fills in once per parse.
// Sheet-qualified references likewise carry a sheet index for the engine to
// fill in. Equality compares the syntax only, never these annotations.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "velmora/formula/box.h"
#include "velmora/model/workbook/cell_value.h"

namespace velmora_formula::parser {

// Row or column bound of a whole-column or whole-row range: runs to the end of
// the sheet's used area.
inline constexpr std::uint32_t kOpenEnd = 0xFFFFFFFFu;
// No local-name slot: the name is never bound by LET or LAMBDA in this formula.
inline constexpr std::uint32_t kNoSlot = 0xFFFFFFFFu;
// A call whose library target the engine has not filled in.
inline constexpr std::uint32_t kUnresolvedTarget = 0xFFFFFFFFu;
// A sheet name the engine has not resolved to a sheet index.
inline constexpr std::uint32_t kUnresolvedSheet = 0xFFFFFFFFu;

enum class UnaryOp : std::uint8_t { Neg, Plus, Percent };

// Range joins two references into the area enclosing both (A1:INDEX(A:A,5)); written
// references alone parse as Range nodes. Intersect (a space between two references) keeps
// the cells both cover.
enum class BinaryOp : std::uint8_t { Add, Sub, Mul, Div, Pow, Concat, Eq, Neq, Lt, Lte, Gt, Gte, Range, Intersect };

// Names the evaluator serves itself, receiving argument expressions unevaluated.
enum class SpecialForm : std::uint8_t {
  None,
  If,
  Let,
  Lambda,
  IsOmitted,
  Map,
  Reduce,
  Scan,
  ByRow,
  ByCol,
  MakeArray,
  Offset,
  Cell,
  Info,
  GroupBy,
  PivotBy,
  ModeMult,
  Row,
  Column,
  Rows,
  Columns,
  Areas,
  Sheet,
  Sheets,
  IsRef,
  IsFormula,
  FormulaText,
  Indirect,
  Subtotal,
  Aggregate,
  // References joined by commas inside parentheses, (A1:A3,C1:C3): served as one list of
  // their cells; its call name is kUnionName.
  Union,
};

inline constexpr std::string_view kUnionName = "(,)";

struct Expr {
  struct Missing {
    bool operator==(const Missing&) const = default;
  };
  struct Number {
    double value;
    bool operator==(const Number&) const = default;
  };
  struct Text {
    std::string value;
    bool operator==(const Text&) const = default;
  };
  struct Bool {
    bool value;
    bool operator==(const Bool&) const = default;
  };
  struct Name {
    std::string name;  // ASCII letters upper-cased
    // Dense per-formula index of this name text among the names that LET or
    // LAMBDA bind anywhere in the formula; kNoSlot when it is never bound.
    std::uint32_t slot = kNoSlot;
    bool operator==(const Name& o) const { return name == o.name; }
  };
  struct CellRef {
    std::optional<std::string> sheet;
    std::uint32_t row;
    std::uint32_t col;
    std::uint32_t sheet_index = kUnresolvedSheet;  // filled in by the engine
    bool operator==(const CellRef& o) const {
      return sheet == o.sheet && row == o.row && col == o.col;
    }
  };
  struct SpillRef {
    std::optional<std::string> sheet;
    std::uint32_t row;
    std::uint32_t col;
    std::uint32_t sheet_index = kUnresolvedSheet;  // filled in by the engine
    bool operator==(const SpillRef& o) const {
      return sheet == o.sheet && row == o.row && col == o.col;
    }
  };
  struct Range {
    std::optional<std::string> sheet;
    std::uint32_t start_row;
    std::uint32_t start_col;
    std::uint32_t end_row;
    std::uint32_t end_col;
    std::uint32_t sheet_index = kUnresolvedSheet;  // filled in by the engine
    bool operator==(const Range& o) const {
      return sheet == o.sheet && start_row == o.start_row && start_col == o.start_col &&
             end_row == o.end_row && end_col == o.end_col;
    }
  };
  struct Range3D {
    std::string first_sheet;
    std::string last_sheet;
    std::uint32_t start_row;
    std::uint32_t start_col;
    std::uint32_t end_row;
    std::uint32_t end_col;
    std::uint32_t first_index = kUnresolvedSheet;  // filled in by the engine
    std::uint32_t last_index = kUnresolvedSheet;
    bool operator==(const Range3D& o) const {
      return first_sheet == o.first_sheet && last_sheet == o.last_sheet &&
             start_row == o.start_row && start_col == o.start_col && end_row == o.end_row &&
             end_col == o.end_col;
    }
  };
  struct Array {
    std::vector<std::vector<Expr>> rows;  // all rows of one length
    bool operator==(const Array&) const;
  };
  struct Unary {
    UnaryOp op;
    Box<Expr> expr;
    bool operator==(const Unary&) const;
  };
  struct Binary {
    BinaryOp op;
    Box<Expr> left;
    Box<Expr> right;
    bool operator==(const Binary&) const;
  };
  struct Call {
    std::string name;  // ASCII letters upper-cased
    std::vector<Expr> args;
    SpecialForm form = SpecialForm::None;
    bool array_routed = false;  // arguments evaluated, result kept as an array
    // Arguments evaluated as arrays: a range inside them lifts a call wanting one value.
    bool array_arguments = false;
    // The first argument, an operator over ranges, evaluated as an array (INDEX(A1:A9>5,0)).
    bool array_first_argument = false;
    // Slot of `name` when a LET or LAMBDA of this formula binds that name
    // (a local lambda may then shadow the function); kNoSlot otherwise.
    std::uint32_t local_slot = kNoSlot;
    // Library function index, filled in by the engine after parsing.
    std::uint32_t target = kUnresolvedTarget;
    // Bits of the first 64 arguments that are ranges written where the function wants one
    // value, filled in with `target`: decided once, not at every evaluation.
    std::uint64_t one_value_ranges = 0;
    // Compares the syntax only, not the annotations.
    bool operator==(const Call&) const;
  };
  struct Invoke {
    Box<Expr> callee;
    std::vector<Expr> args;
    bool operator==(const Invoke&) const;
  };
  // An error value written in the formula (=IF(A1>0,#N/A,1)).
  struct Error {
    velmora_model::calc::CellError error;
    bool operator==(const Error&) const = default;
  };

  // Alternative index = variant number.
  enum class Kind : std::uint8_t {
    Missing,
    Number,
    Text,
    Bool,
    Name,
    CellRef,
    SpillRef,
    Range,
    Range3D,
    Array,
    Unary,
    Binary,
    Call,
    Invoke,
    Error,
  };

  using Node = std::variant<Missing, Number, Text, Bool, Name, CellRef, SpillRef, Range, Range3D,
                            Array, Unary, Binary, Call, Invoke, Error>;
  Node node;

  Kind kind() const { return static_cast<Kind>(node.index()); }
  template <class T>
  const T* as() const {
    return std::get_if<T>(&node);
  }
  template <class T>
  T* as() {
    return std::get_if<T>(&node);
  }

  bool operator==(const Expr& other) const { return node == other.node; }
};

// Compact one-line rendering for tests and diagnostics, e.g.
// (Add 1 (Mul Cell(0,0) 2)), SUM(Range(0,0:1,1)), Range(Jan:Mar!0,0:*,2).
std::string debug_tree(const Expr& expr);

}  // namespace velmora_formula::parser

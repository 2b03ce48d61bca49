// The language's operators on Values, with its coercions: Integer -> Long -> Double promotion
// on overflow, Null propagation, Empty as 0 or "", string/number comparison rules, banker's
// rounding of the operands of \ and Mod. Operands may be Refs or objects (their default
// value is used). Errors are thrown as ScriptError (13, 6, 11, 94, ...).
#pragma once

#include "value.h"

#include <span>

namespace vbs::ops {

Value add(const Value &a, const Value &b); // + (concatenates two strings)
Value sub(const Value &a, const Value &b);
Value mul(const Value &a, const Value &b);
Value div(const Value &a, const Value &b); // / (always Double, or Single/Currency as the original)
Value intDiv(const Value &a, const Value &b); // \ .
Value mod(const Value &a, const Value &b);
Value pow(const Value &a, const Value &b); // ^
Value neg(const Value &a); // unary -
Value concat(const Value &a, const Value &b); // & (Null & Null is Null)
// a & b for two String values: the kernel of every concatenation, fast paths included, so
// that byte strings of odd length join byte by byte.
Value concatStrings(const Value &a, const Value &b);
// target = target & parts(0) & parts(1) ..., in place: target is a String that will own its
// text alone once shared copies are made; parts are plain values (no objects), Null adds
// nothing. Every part is converted before the target changes.
void appendInPlace(Value &target, std::span<Value> parts);

Value notOp(const Value &a);
Value andOp(const Value &a, const Value &b);
Value orOp(const Value &a, const Value &b);
Value xorOp(const Value &a, const Value &b);
Value eqvOp(const Value &a, const Value &b);
Value impOp(const Value &a, const Value &b);

enum class Cmp : uint8_t { Eq, Ne, Lt, Gt, Le, Ge };
// A comparison operator: Boolean, or Null when either side is Null.
Value compare(Cmp op, const Value &a, const Value &b);
// compare() where either side may be a literal constant of the source text ("hard"). Between
// a string and a number, a soft side takes the type of a hard one (x = "5" compares x's text
// when x holds a number; s = 5 reads s as a number, and text that is none is a type
// mismatch), two hard sides compare in the number's type, two soft ones as compare() does.
Value compareLiteral(Cmp op, const Value &a, bool aLiteral, const Value &b, bool bLiteral);
// compareLiteral() when a side is a literal, compare() otherwise: the comparison operators.
Value compareHard(Cmp op, const Value &a, bool aLiteral, const Value &b, bool bLiteral);
// Three-way comparison with the operators' rules: -1, 0 or 1. Null on either side throws
// 94. textCompare compares strings case-insensitively (StrComp, Select Case never uses it).
int compare3(const Value &a, const Value &b, bool textCompare = false);
// The Is operator: both sides must be objects (or Nothing), else 424.
bool is(const Value &a, const Value &b);

// The value an operand stands for: an object's default value (which may be an object in
// turn, to a small depth), anything else as it is.
Value scalar(const Value &v);

// Truth of a condition (If, While, Until): Null is False; others through CBool rules.
bool truth(const Value &v);

} // namespace vbs::ops

// The checked message formatter.
//
// Message texts, help lines and labels come from data files that a site may edit, and each is a
// printf-style format. Such a text is never handed to printf: format_message() reads it itself and
// takes its arguments as values of known kinds (MessageArg), so a text whose placeholders do not fit
// its arguments shows what it can and cannot make the program read or write memory it does not own.
//
// Placeholders: "%" [flags "-+ #0"] [width digits or "*"] ["." precision digits or "*"]
// [length "h" "hh" "l" "ll"] conversion, with the conversions d i u x X o c s f F e E g G and "%%".
// A "*" takes the next argument when it is an integer (a negative width means "-" and its size; a
// negative precision means none); an argument of another kind is used up and gives nothing.
// Widths and precisions above kMaxFieldWidth count as kMaxFieldWidth. The result is cut at
// `capacity` bytes, and no padding is ever produced beyond it, whatever the width asks for.
//
// What a placeholder shows when its argument does not fit (the rules are chosen, and fixed here):
//  - no argument left: nothing at all (no padding either);
//  - a text given to a number or character conversion: the text, with width and "-";
//  - a number given to %s: its decimal form (a real as %g would show it), then as a text;
//  - a real given to an integer conversion: its integer part when it has one that fits in 64 bits,
//    otherwise (infinite, NaN, huge) as %g would show it; an integer given to a real one: its value;
//  - an integer given to %c: the character of its low byte; a real given to %c: as %g;
//  - a character given to a number conversion: its code (0-255);
//  - a character of code 0 shows nothing (its padding still does);
//  - a negative integer given to %u %x %X %o: the unsigned number of the same bits, in 8 bits for
//    "hh", 16 for "h", 64 for "l" and "ll", and otherwise in 32 bits when it fits there (as a C int
//    would) else 64. The length modifiers mean nothing else: a value is never cut to fit them.
//  - "%n", any unknown conversion and an unfinished placeholder (a lone "%" at the end) are shown
//    literally, as they stand in the text, and use no argument.
// The format is the whole string_view: a NUL byte in it is an ordinary character, and nothing past
// its end is ever read. Real numbers use "." as the decimal point whatever the locale.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace screen {

// One argument of a message: an integer, an unsigned integer, a real, a character or a text.
// Plain `char` is a character; every other integer type is a number (so a tiny integer held in a
// std::uint8_t is shown as a number). A text is copied, so an argument never dangles.
class MessageArg {
 public:
  enum class Kind { integer, unsigned_integer, real, character, text };

  template <std::integral T>
    requires(!std::same_as<T, char>)
  MessageArg(T value) {  // NOLINT: implicit on purpose, so that {1, "name", 2.5} builds a list
    if constexpr (std::is_signed_v<T>) {
      value_ = static_cast<long long>(value);
    } else {
      value_ = static_cast<unsigned long long>(value);
    }
  }
  MessageArg(char value) : value_(value) {}
  MessageArg(std::floating_point auto value) : value_(static_cast<double>(value)) {}
  MessageArg(const char* value) : value_(std::string(value ? value : "")) {}
  MessageArg(std::string_view value) : value_(std::string(value)) {}
  MessageArg(std::string value) : value_(std::move(value)) {}

  Kind kind() const { return static_cast<Kind>(value_.index()); }
  const std::variant<long long, unsigned long long, double, char, std::string>& value() const {
    return value_;
  }

  friend bool operator==(const MessageArg&, const MessageArg&) = default;

 private:
  // The order of the alternatives is the order of Kind.
  std::variant<long long, unsigned long long, double, char, std::string> value_;
};

// The largest width or precision honoured; larger ones count as this.
inline constexpr int kMaxFieldWidth = 512;

// The room of the shared message buffer (133 bytes, one of them the terminator).
inline constexpr std::size_t kMessageCapacity = 132;

std::string format_message(std::string_view format, std::span<const MessageArg> args,
                           std::size_t capacity = kMessageCapacity);
// The same for a list written in place: format_message("%d of %s", {3, name}).
std::string format_message(std::string_view format, std::initializer_list<MessageArg> args,
                           std::size_t capacity = kMessageCapacity);

}  // namespace screen

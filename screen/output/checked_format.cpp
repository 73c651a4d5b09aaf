// The checked message formatter: a printf-style reader of texts from data files.
//
// The text is read once from left to right. Each placeholder is parsed completely before any
// argument is used, so a placeholder that turns out to be unknown uses none and is copied as it
// stands. Every conversion is rendered here (digits with std::to_chars, which knows no locale),
// and all output, padding included, goes through a Sink that stops at the capacity: a width of
// 10,000 costs at most `capacity` bytes.
#include "screen/output/checked_format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

namespace screen {
namespace {

// Room for any rendered number: a real of 309 integer digits with kMaxFieldWidth decimals, its
// point and sign, or its exponent, and a 64-bit integer in octal.
constexpr std::size_t kNumberRoom = 2 * kMaxFieldWidth + 128;
using NumberBuffer = std::array<char, kNumberRoom>;

class Sink {
 public:
  explicit Sink(std::size_t capacity) : capacity_(capacity) {
    out_.reserve(std::min<std::size_t>(capacity, 256));
  }
  bool full() const { return out_.size() >= capacity_; }
  void put(std::string_view s) { out_.append(s.substr(0, room())); }
  void put(char c) {
    if (!full()) out_.push_back(c);
  }
  void repeat(char c, std::size_t n) { out_.append(std::min(n, room()), c); }
  std::string take() { return std::move(out_); }

 private:
  std::size_t room() const { return capacity_ - out_.size(); }
  std::size_t capacity_;
  std::string out_;
};

enum class Length { none, hh, h, l, ll };

struct Spec {
  bool left = false;
  bool plus = false;
  bool space = false;
  bool alt = false;
  bool zero = false;
  bool width_star = false;
  bool precision_star = false;
  std::size_t width = 0;  // 0: none
  int precision = -1;     // -1: none
  Length length = Length::none;
  char conversion = 0;
};

constexpr std::string_view kConversions = "diuxXocsfFeEgG";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads decimal digits at `at`, saturating at kMaxFieldWidth.
int read_count(std::string_view format, std::size_t& at) {
  int n = 0;
  while (at < format.size() && is_digit(format[at])) {
    n = std::min(n * 10 + (format[at] - '0'), kMaxFieldWidth);
    ++at;
  }
  return n;
}

// Parses the placeholder whose "%" is at format[start]. Answers false when the text ends first or
// the conversion is unknown; `end` is then the end of what is to be copied literally.
bool parse_placeholder(std::string_view format, std::size_t start, Spec& spec, std::size_t& end) {
  std::size_t at = start + 1;
  for (; at < format.size(); ++at) {
    char c = format[at];
    if (c == '-') {
      spec.left = true;
    } else if (c == '+') {
      spec.plus = true;
    } else if (c == ' ') {
      spec.space = true;
    } else if (c == '#') {
      spec.alt = true;
    } else if (c == '0') {
      spec.zero = true;
    } else {
      break;
    }
  }
  if (at < format.size() && format[at] == '*') {
    spec.width_star = true;
    ++at;
  } else {
    spec.width = static_cast<std::size_t>(read_count(format, at));
  }
  if (at < format.size() && format[at] == '.') {
    ++at;
    if (at < format.size() && format[at] == '*') {
      spec.precision_star = true;
      ++at;
    } else {
      spec.precision = read_count(format, at);
    }
  }
  if (at < format.size() && (format[at] == 'h' || format[at] == 'l')) {
    char m = format[at++];
    bool twice = at < format.size() && format[at] == m;
    if (twice) ++at;
    spec.length = m == 'h' ? (twice ? Length::hh : Length::h) : (twice ? Length::ll : Length::l);
  }
  if (at >= format.size()) {
    end = format.size();
    return false;
  }
  spec.conversion = format[at];
  end = at + 1;
  return kConversions.find(spec.conversion) != std::string_view::npos;
}

// The value of a "*" argument: integers only.
bool star_value(const MessageArg* arg, long long& value) {
  if (arg == nullptr) return false;
  if (auto* i = std::get_if<long long>(&arg->value())) {
    value = *i;
    return true;
  }
  if (auto* u = std::get_if<unsigned long long>(&arg->value())) {
    value = static_cast<long long>(std::min<unsigned long long>(*u, LLONG_MAX));
    return true;
  }
  return false;
}

std::size_t clamp_count(unsigned long long n) {
  return static_cast<std::size_t>(std::min<unsigned long long>(n, kMaxFieldWidth));
}

// Writes prefix (sign, "0x"), `zeros` zeros and body into the sink, padded to the width.
void put_padded(Sink& out, const Spec& spec, std::string_view prefix, std::size_t zeros,
                std::string_view body, bool zero_pad_allowed) {
  std::size_t length = prefix.size() + zeros + body.size();
  std::size_t pad = spec.width > length ? spec.width - length : 0;
  if (spec.left) {
    out.put(prefix);
    out.repeat('0', zeros);
    out.put(body);
    out.repeat(' ', pad);
  } else if (spec.zero && zero_pad_allowed) {
    out.put(prefix);
    out.repeat('0', zeros + pad);
    out.put(body);
  } else {
    out.repeat(' ', pad);
    out.put(prefix);
    out.repeat('0', zeros);
    out.put(body);
  }
}

void put_text(Sink& out, const Spec& spec, std::string_view text) {
  put_padded(out, spec, {}, 0, text, false);
}

std::string_view to_text(std::span<char> buf, std::to_chars_result r) {
  if (r.ec != std::errc{}) return {};
  return {buf.data(), static_cast<std::size_t>(r.ptr - buf.data())};
}

// The digits of a non-negative finite real in the style of conversion f, e or g (lower case),
// with the C rules for precision and "#".
std::string_view real_digits(double magnitude, char style, int precision, bool alt,
                             std::span<char> buf) {
  // One place at the end stays free for a "." that "#" may add.
  std::span<char> room = buf.first(buf.size() - 1);
  char* first = room.data();
  char* last = room.data() + room.size();
  std::string_view text;
  if (style == 'f') {
    text = to_text(room, std::to_chars(first, last, magnitude, std::chars_format::fixed, precision));
  } else if (style == 'e') {
    text = to_text(room, std::to_chars(first, last, magnitude, std::chars_format::scientific, precision));
  } else {
    int significant = precision == 0 ? 1 : precision;
    text = to_text(room,
                   std::to_chars(first, last, magnitude, std::chars_format::scientific, significant - 1));
    std::size_t e = text.find('e');
    if (e == std::string_view::npos) return {};
    int exponent = 0;
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+'), text.data() + text.size(), exponent);
    if (exponent < significant && exponent >= -4) {
      text = to_text(room, std::to_chars(first, last, magnitude, std::chars_format::fixed,
                                         significant - 1 - exponent));
    }
    if (!alt) {
      // Trailing zeros of the fraction go, and the point with them when nothing follows it.
      std::size_t mantissa_end = std::min(text.find('e'), text.size());
      if (text.substr(0, mantissa_end).find('.') != std::string_view::npos) {
        std::size_t cut = mantissa_end;
        while (cut > 0 && text[cut - 1] == '0') --cut;
        if (cut > 0 && text[cut - 1] == '.') --cut;
        std::size_t tail = text.size() - mantissa_end;
        std::memmove(buf.data() + cut, text.data() + mantissa_end, tail);
        text = {buf.data(), cut + tail};
      }
      return text;
    }
  }
  if (alt && !text.empty() && text.find('.') == std::string_view::npos) {
    // "#" keeps the point even with no decimals: before the exponent, or at the end.
    std::size_t at = std::min(text.find('e'), text.size());
    std::memmove(buf.data() + at + 1, text.data() + at, text.size() - at);
    buf[at] = '.';
    text = {buf.data(), text.size() + 1};
  }
  return text;
}

void upper_case(std::span<char> text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

void put_real(Sink& out, const Spec& spec, double value, char conversion) {
  char style = static_cast<char>(conversion | 0x20);  // f, e or g
  bool upper = conversion != style;
  std::string_view sign = std::signbit(value) ? "-" : spec.plus ? "+" : spec.space ? " " : "";
  double magnitude = std::fabs(value);
  if (!std::isfinite(magnitude)) {
    std::string_view word = std::isnan(magnitude) ? (upper ? "NAN" : "nan") : (upper ? "INF" : "inf");
    put_padded(out, spec, sign, 0, word, false);
    return;
  }
  NumberBuffer buf;
  int precision = spec.precision < 0 ? 6 : spec.precision;
  std::string_view digits = real_digits(magnitude, style, precision, spec.alt, buf);
  if (upper) upper_case({buf.data(), digits.size()});
  put_padded(out, spec, sign, 0, digits, true);
}

void put_integer(Sink& out, const Spec& spec, bool negative, unsigned long long magnitude) {
  char conversion = spec.conversion;
  bool is_signed = conversion == 'd' || conversion == 'i';
  int base = conversion == 'o' ? 8 : (conversion == 'x' || conversion == 'X') ? 16 : 10;
  NumberBuffer buf;
  std::string_view digits;
  if (!(spec.precision == 0 && magnitude == 0)) {
    digits = to_text(buf, std::to_chars(buf.data(), buf.data() + buf.size(), magnitude, base));
    if (conversion == 'X') upper_case({buf.data(), digits.size()});
  }
  std::size_t wanted = spec.precision < 0 ? 0 : static_cast<std::size_t>(spec.precision);
  std::size_t zeros = wanted > digits.size() ? wanted - digits.size() : 0;
  std::string_view prefix;
  if (is_signed) {
    prefix = negative ? "-" : spec.plus ? "+" : spec.space ? " " : "";
  } else if (spec.alt && conversion == 'o') {
    if (zeros == 0 && (digits.empty() || digits.front() != '0')) zeros = 1;
  } else if (spec.alt && magnitude != 0 && base == 16) {
    prefix = conversion == 'X' ? "0X" : "0x";
  }
  put_padded(out, spec, prefix, zeros, digits, spec.precision < 0);
}

// A signed value under an integer conversion: signed ones show its sign, unsigned ones the
// unsigned number of the same bits (see the header for how many bits).
void put_signed(Sink& out, const Spec& spec, long long value) {
  bool is_signed = spec.conversion == 'd' || spec.conversion == 'i';
  if (value >= 0) {
    put_integer(out, spec, false, static_cast<unsigned long long>(value));
  } else if (is_signed) {
    put_integer(out, spec, true, 0ULL - static_cast<unsigned long long>(value));
  } else {
    unsigned long long bits = static_cast<unsigned long long>(value);
    switch (spec.length) {
      case Length::hh: bits &= 0xFFULL; break;
      case Length::h: bits &= 0xFFFFULL; break;
      case Length::none:
        if (value >= INT_MIN) bits &= 0xFFFFFFFFULL;
        break;
      case Length::l:
      case Length::ll: break;
    }
    put_integer(out, spec, false, bits);
  }
}

// Whether a real has an integer part that a long long holds.
bool fits_integer(double value) {
  return std::isfinite(value) && value >= -9223372036854775808.0 && value < 9223372036854775808.0;
}

// The plain text of a number or character, as %s shows it.
std::string_view plain_text(const MessageArg& arg, std::span<char> buf) {
  char* first = buf.data();
  char* last = buf.data() + buf.size();
  switch (arg.kind()) {
    case MessageArg::Kind::integer:
      return to_text(buf, std::to_chars(first, last, std::get<long long>(arg.value())));
    case MessageArg::Kind::unsigned_integer:
      return to_text(buf, std::to_chars(first, last, std::get<unsigned long long>(arg.value())));
    case MessageArg::Kind::character: {
      char c = std::get<char>(arg.value());
      if (c == '\0') return {};
      buf[0] = c;
      return {buf.data(), 1};
    }
    case MessageArg::Kind::real: {
      double value = std::get<double>(arg.value());
      bool negative = std::signbit(value);
      double magnitude = std::fabs(value);
      std::string_view digits;
      if (std::isnan(magnitude)) {
        digits = "nan";
      } else if (std::isinf(magnitude)) {
        digits = "inf";
      } else {
        digits = real_digits(magnitude, 'g', 6, false, buf.subspan(1));
      }
      std::memmove(buf.data() + 1, digits.data(), digits.size());
      buf[0] = '-';
      return negative ? std::string_view(buf.data(), digits.size() + 1)
                      : std::string_view(buf.data() + 1, digits.size());
    }
    case MessageArg::Kind::text:
      return std::get<std::string>(arg.value());
  }
  return {};
}

void put_argument(Sink& out, Spec spec, const MessageArg& arg) {
  if (arg.kind() == MessageArg::Kind::text) {
    std::string_view text = std::get<std::string>(arg.value());
    if (spec.conversion == 's' && spec.precision >= 0) {
      text = text.substr(0, static_cast<std::size_t>(spec.precision));
    }
    put_text(out, spec, text);
    return;
  }
  NumberBuffer buf;
  switch (spec.conversion) {
    case 's': {
      std::string_view text = plain_text(arg, buf);
      if (spec.precision >= 0) text = text.substr(0, static_cast<std::size_t>(spec.precision));
      put_text(out, spec, text);
      return;
    }
    case 'c': {
      if (arg.kind() == MessageArg::Kind::real) {
        put_text(out, spec, plain_text(arg, buf));
        return;
      }
      char c = '\0';
      if (auto* ch = std::get_if<char>(&arg.value())) c = *ch;
      if (auto* i = std::get_if<long long>(&arg.value())) c = static_cast<char>(*i & 0xFF);
      if (auto* u = std::get_if<unsigned long long>(&arg.value())) c = static_cast<char>(*u & 0xFF);
      put_text(out, spec, c == '\0' ? std::string_view() : std::string_view(&c, 1));
      return;
    }
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G': {
      double value = 0.0;
      switch (arg.kind()) {
        case MessageArg::Kind::integer: value = static_cast<double>(std::get<long long>(arg.value())); break;
        case MessageArg::Kind::unsigned_integer:
          value = static_cast<double>(std::get<unsigned long long>(arg.value()));
          break;
        case MessageArg::Kind::character:
          value = static_cast<unsigned char>(std::get<char>(arg.value()));
          break;
        case MessageArg::Kind::real: value = std::get<double>(arg.value()); break;
        case MessageArg::Kind::text: break;
      }
      put_real(out, spec, value, spec.conversion);
      return;
    }
    default:  // d i u x X o
      switch (arg.kind()) {
        case MessageArg::Kind::integer: put_signed(out, spec, std::get<long long>(arg.value())); return;
        case MessageArg::Kind::unsigned_integer:
          put_integer(out, spec, false, std::get<unsigned long long>(arg.value()));
          return;
        case MessageArg::Kind::character:
          put_integer(out, spec, false, static_cast<unsigned char>(std::get<char>(arg.value())));
          return;
        case MessageArg::Kind::real: {
          double value = std::get<double>(arg.value());
          if (fits_integer(value)) {
            put_signed(out, spec, static_cast<long long>(value));
          } else {
            spec.precision = -1;
            put_real(out, spec, value, 'g');
          }
          return;
        }
        case MessageArg::Kind::text: return;  // handled above
      }
  }
}

}  // namespace

std::string format_message(std::string_view format, std::span<const MessageArg> args,
                           std::size_t capacity) {
  Sink out(capacity);
  std::size_t next_arg = 0;
  auto take_arg = [&]() -> const MessageArg* {
    return next_arg < args.size() ? &args[next_arg++] : nullptr;
  };
  std::size_t at = 0;
  while (at < format.size() && !out.full()) {
    std::size_t percent = format.find('%', at);
    if (percent == std::string_view::npos) {
      out.put(format.substr(at));
      break;
    }
    out.put(format.substr(at, percent - at));
    if (percent + 1 < format.size() && format[percent + 1] == '%') {
      out.put('%');
      at = percent + 2;
      continue;
    }
    Spec spec;
    std::size_t end = 0;
    bool known = parse_placeholder(format, percent, spec, end);
    at = end;
    if (!known) {
      out.put(format.substr(percent, end - percent));
      continue;
    }
    long long star = 0;
    if (spec.width_star && star_value(take_arg(), star)) {
      if (star < 0) {
        spec.left = true;
        spec.width = clamp_count(0ULL - static_cast<unsigned long long>(star));
      } else {
        spec.width = clamp_count(static_cast<unsigned long long>(star));
      }
    }
    if (spec.precision_star && star_value(take_arg(), star) && star >= 0) {
      spec.precision = static_cast<int>(clamp_count(static_cast<unsigned long long>(star)));
    }
    if (const MessageArg* arg = take_arg()) put_argument(out, spec, *arg);
  }
  return out.take();
}

std::string format_message(std::string_view format, std::initializer_list<MessageArg> args,
                           std::size_t capacity) {
  return format_message(format, std::span<const MessageArg>(args.begin(), args.size()), capacity);
}

}  // namespace screen

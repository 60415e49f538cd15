#include "platform/hosts/common/us_keyboard.h"

namespace folian {

namespace {

// Scan codes of printable ASCII 0x20-0x7E on a US keyboard.
constexpr std::uint8_t PrintableScan[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //   ! " # $ % & '
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ( ) * + , - . /
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 0 1 2 3 4 5 6 7
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 8 9 : ; < = > ?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ A B C D E F G
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // H I J K L M N O
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // P Q R S T U V W
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // X Y Z [ \ ] ^ _
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // ` a b c d e f g
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // h i j k l m n o
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // p q r s t u v w
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // x y z { | } ~
};

KeyPress function_key_with(int n, std::uint8_t firstTen, std::uint8_t f11) {
  if (n < 1 || n > 12) return KeyPress{};
  if (n <= 10) return KeyPress{static_cast<std::uint8_t>(firstTen + n - 1), 0x00};
  return KeyPress{static_cast<std::uint8_t>(f11 + n - 11), 0x00};
}

}  // namespace

KeyPress key_for_character(std::uint8_t ch) {
  if (ch >= 0x20 && ch < 0x7F) return KeyPress{PrintableScan[ch - 0x20], ch};
  switch (ch) {
    case 0x0D:
      return keys::Enter;
    case 0x1B:
      return keys::Escape;
    case 0x09:
      return keys::Tab;
    case 0x08:
    case 0x7F:
      return keys::Backspace;
    default:
      break;
  }
  if (ch >= 0x01 && ch <= 0x1A) return ctrl_letter_key(static_cast<char>('a' + ch - 1));
  return KeyPress{0x00, ch};
}

KeyPress ctrl_letter_key(char letter) {
  const char lower = (letter >= 'A' && letter <= 'Z') ? static_cast<char>(letter - 'A' + 'a') : letter;
  if (lower < 'a' || lower > 'z') return KeyPress{};
  return KeyPress{PrintableScan[lower - 0x20], static_cast<std::uint8_t>(lower - 'a' + 1)};
}

namespace keys {
KeyPress function_key(int n) {
  return function_key_with(n, 0x3B, 0x85);
}
KeyPress shift_function_key(int n) {
  return function_key_with(n, 0x54, 0x87);
}
KeyPress ctrl_function_key(int n) {
  return function_key_with(n, 0x5E, 0x89);
}
KeyPress alt_function_key(int n) {
  return function_key_with(n, 0x68, 0x8B);
}
}  // namespace keys

}  // namespace folian

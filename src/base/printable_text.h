#pragma once
// Device texts made safe to print on a technician's terminal.
//
// The device's texts (versions, names, memos, terminal lines, integrator
// messages) are bytes in its code page, Windows-1252, and may hold anything a
// faulty or hostile device sends. printableText() renders them as UTF-8 that
// shows every byte and acts on none:
//   - 0x20..0x7E (printable ASCII) stay as they are;
//   - 0x80..0xFF become the Windows-1252 character of that byte in UTF-8
//     (0xE9 "é", 0x80 "€", 0xA0..0xFF as in Latin-1);
//   - TAB, LF and CR are written as \t, \n and \r;
//   - every other byte is written as \xNN with two upper-case hex digits: the
//     other controls 0x00..0x1F (ESC, BEL, NUL, ...), DEL 0x7F and the five
//     bytes Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D).
// A backslash of the device stays as it is.
// So no escape sequence, bell, carriage return or line break of the device
// reaches the terminal raw, and a text stays on its line and in its column.
#include <string>
#include <string_view>

namespace vantor {

std::string printableText(std::string_view deviceBytes);

}  // namespace vantor

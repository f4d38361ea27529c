#pragma once

// What the .xls reader (orrin-slate-xls) writes on its standard output, read
// back by ParseXlsCellStream. Plain C++: the reader links no Qt.
//
//   orrin-slate-xls 1\n                  first line
//   t <row> <column> <bytes>\n<text>\n    a cell's text, UTF-8
//   n <row> <column> <bytes>\n<number>\n  a number cell, its value as "%.17g"
//   end <cells>\n                        last line: that many cells came
//   error <what>\n                       or, instead of the end, why not
//
// Rows and columns count from 1; only cells with a text are written.
namespace slate::platform::xlscells {

inline constexpr char kHeader[] = "orrin-slate-xls 1\n";
inline constexpr char kTextCell = 't';
inline constexpr char kNumberCell = 'n';
inline constexpr char kEnd[] = "end";
inline constexpr char kError[] = "error";

// The reasons an error line gives.
inline constexpr char kUnreadable[] = "unreadable";
inline constexpr char kNotAWorkbook[] = "not-a-workbook";
inline constexpr char kTooLarge[] = "too-large";

// The reader's arguments: the file, the last row read and the columns kept.
inline constexpr int kArguments = 3;

} // namespace slate::platform::xlscells

// The selection codes: the numbers the menu processor hands the main loop, named once.
//
// A menu item's action "*N" makes N the selection code. The main loop dispatches on the code mod
// kResumeBase; a code of kResumeBase or more is a resume after a companion program and re-enters the
// function of code mod kResumeBase at its task step. The menu processor carries some codes out
// itself (the end, the database list, DOS commands and, in network mode, the database controls and
// the user status) and the main loop then does nothing for them.
//
// Codes that run a program request ("SYSTEM     NN") have no names here: the dispatch table in
// main_loop.cpp lists them with the request each one makes.
#pragma once

#include <cstdint>

namespace core::selection {

inline constexpr int kResumeBase = 50;

inline constexpr std::int16_t kEndProgram = 1;
inline constexpr std::int16_t kDatabaseList = 2;
inline constexpr std::int16_t kPrintForms = 9;
inline constexpr std::int16_t kCodeTablesFirst = 11;
inline constexpr std::int16_t kCodeTablesSecond = 12;
// The contact screen, or the company screen of a company database.
inline constexpr std::int16_t kRecordScreen = 13;
inline constexpr std::int16_t kReports = 14;
inline constexpr std::int16_t kLetters = 15;
inline constexpr std::int16_t kTasks = 18;
inline constexpr std::int16_t kDosCommand = 19;
inline constexpr std::int16_t kLockDatabase = 21;
inline constexpr std::int16_t kUnlockDatabase = 22;
inline constexpr std::int16_t kResetControls = 23;
// A program item: the menu processor has set the pending request already.
inline constexpr std::int16_t kProgramItem = 24;
inline constexpr std::int16_t kLogOffAndOn = 25;
inline constexpr std::int16_t kExports = 26;
inline constexpr std::int16_t kImports = 27;
inline constexpr std::int16_t kUserStatus = 28;
inline constexpr std::int16_t kCompanyReports = 36;
inline constexpr std::int16_t kCompanyTasks = 37;
inline constexpr std::int16_t kCompanyExports = 38;
inline constexpr std::int16_t kCompanyImports = 39;
// The printer test of the Utilities menu (devices).
inline constexpr std::int16_t kPrinterTest = 48;
// The user ended the program (or the logon failed).
inline constexpr std::int16_t kEnd = 999;

}  // namespace core::selection

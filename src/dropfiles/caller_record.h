#pragma once
// The one record of what the drop files say: the caller, the line, the
// terminal flags, the sysop toggles and the time fields. Filled by a
// drop-file reader at start-up, written back at exit.
#include <cstdint>
#include <string>

namespace dropfiles {

struct CallerRecord {
  // Caller identity.
  std::string UserName, FirstName, LastName, Alias, City, HomePhone, DataPhone;
  std::string Password, Comment;
  int16_t UserRecNum = 0;
  int32_t SecLevel = 0;
  int16_t TimesOn = 0;
  std::string LastDate, ExpireDate, ExpertMode, Protocol;
  int16_t PageLength = 0;
  int32_t Uploads = 0, Downloads = 0;

  // Line and terminal.
  std::string BaudRate, DteRate;
  int16_t ComPort = 0;
  std::string ComPortName;
  int16_t NodeNum = 0;
  int16_t LocalMode = 0;
  int16_t ErrorCorrected = 0;
  std::string GraphicsMode;
  int16_t ColorMode = 0;
  int16_t AnsiMode = 0;

  // Sysop toggles.
  int16_t LocalDisplay = 0, PrinterOn = 0, PageBell = 0, CallerAlarm = 0;
  std::string SysopNextFlag;

  // Time, in minutes.
  int16_t TimeLeft = 0;
  std::string LogonTime;
  int16_t LogonMinute = 0, DoorStartMinute = 0, NowMinute = 0, DoorMinutes = 0;
  int16_t TimeUsed = 0, TimeRemaining = 0;

  // The sysop, from the door's configuration unless the drop file names one.
  std::string SysopFirst, SysopLast, SysopName;
  // The users file PCBOARD.DAT names, for the PCBoard write-back.
  std::string UsersFilePath;
};

}  // namespace dropfiles

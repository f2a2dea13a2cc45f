#pragma once
// The about box's report on the machine: computer and user name, operating
// system, browser, memory and free disk space, each read from Linux and replaced
// by its fixed text when it cannot be read.

#include <QString>
#include <cstdint>

namespace tabulon {

class CSysInfo {
 public:
  static QString ComputerName();
  static QString UserName();
  // "OS : " with the distribution's name and the kernel's release.
  static QString OsText();
  // "Browser : " with the desktop's default web browser, or "UNDEFINE".
  static QString BrowserText();
  // Total and available physical memory in bytes, read as 64-bit values.
  static bool Memory(std::uint64_t& total, std::uint64_t& available);
  // "物理メモリ : %3.1f MB" (bytes / 1024 / 1000), and the same for free memory.
  static QString PhysicalText(std::uint64_t bytes);
  static QString FreeText(std::uint64_t bytes);
  // "ドライブ %c の空きDisk容量 : %3.2f GB": the letter stands for the file system
  // (its mount point's first character), "?" and 0 when it cannot be read.
  static QString DiskText(QChar letter, std::uint64_t bytes);
  static QString CurrentDiskText();
  // The whole report, lines ending CR LF as the report form has them.
  static QString Report();
};

// "Not Install" until a version is compiled in; the copyright line.
QString VersionText();
QString CopyrightText();

}  // namespace tabulon

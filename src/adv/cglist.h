// The CG list "CONFIG\CGMODE.TXT": the gallery's entries, each one or more background names
// separated by commas. Name i of the whole list (in file order) owns CG flag i.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CSCRIPT;

class CCGLIST {
 public:
  static constexpr int kMaxNames = 60;
  static constexpr int kMaxEntries = 60;

  // Reads "CONFIG\CGMODE.TXT"; false (with an error line, the list kept) when it cannot be read.
  bool Load();
  // Reads the list from a loaded script; names past the limits are left out with a log line.
  void Read(CSCRIPT& script);
  // Flag index of a background name, compared before its first "." and in any letter case, or
  // −1. "BLACK" never counts.
  int FlagOf(std::string_view name) const;
  int NameCount() const { return static_cast<int>(names_.size()); }
  int EntryCount() const { return static_cast<int>(entryFirst_.size()); }
  const std::string& EntryFirst(int entry) const { return entryFirst_[entry]; }
  // Flag index of an entry's first name (its thumbnail opens with it).
  int EntryFirstFlag(int entry) const { return entryFirstFlag_[entry]; }
  // Names of an entry, and how many of them have their flag set in `cgFlags` (60 bytes).
  int EntryTotal(int entry) const { return entryTotal_[entry]; }
  int EntrySeen(int entry, const uint8_t* cgFlags) const;

 private:
  struct Name {
    std::string stem;
    int entry;
    int flag;  // the flag of the name's first place in the list
  };
  std::vector<Name> names_;
  std::vector<std::string> entryFirst_;
  std::vector<int> entryFirstFlag_;
  std::vector<int> entryTotal_;
};

// Why a file's record ends in an error, with the names the record gives them.
#pragma once

#include <string_view>

namespace veldrun::probe {

enum class ErrorKind {
  NotFound,
  Unreadable,
  NotAWad,
  DirectoryOutOfRange,
  LumpOutOfRange,
  BadArchive,
  UnsupportedArchive
};

constexpr std::string_view errorKindName(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::NotFound: return "not-found";
    case ErrorKind::Unreadable: return "unreadable";
    case ErrorKind::NotAWad: return "not-a-wad";
    case ErrorKind::DirectoryOutOfRange: return "directory-out-of-range";
    case ErrorKind::LumpOutOfRange: return "lump-out-of-range";
    case ErrorKind::BadArchive: return "bad-archive";
    case ErrorKind::UnsupportedArchive: return "unsupported-archive";
  }
  return "unreadable";
}

}  // namespace veldrun::probe

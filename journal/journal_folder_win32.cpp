// Win32 calls for the journal's folder: owner-only folders and files, MoveFileExW over.
#include <windows.h>

#include <algorithm>

#include "basics/system_library.h"
#include "journal/journal_folder.h"
#include "journal/journal_win32.h"
#include "slots/system_file.h"

namespace brindlemark {

namespace {

using Kind = JournalSystemFailure::Kind;

// A function of advapi32, loaded when the journal first makes a folder or file (not when the
// editor starts); null when there is none.
template <typename Function>
Function Advapi(const char* name) {
  return LoadSystemFunctionAs<Function>(L"advapi32.dll", name).call;
}

// Read and write, never run: a journal is text.
constexpr DWORD kFileAccess = FILE_GENERIC_READ | FILE_GENERIC_WRITE | DELETE;

}  // namespace

OwnerOnlySecurity::OwnerOnlySecurity(For what) {
  const auto openToken = Advapi<decltype(&OpenProcessToken)>("OpenProcessToken");
  const auto tokenInformation = Advapi<decltype(&GetTokenInformation)>("GetTokenInformation");
  const auto sidLength = Advapi<decltype(&GetLengthSid)>("GetLengthSid");
  const auto initializeAcl = Advapi<decltype(&InitializeAcl)>("InitializeAcl");
  const auto addAce = Advapi<decltype(&AddAccessAllowedAceEx)>("AddAccessAllowedAceEx");
  const auto initializeDescriptor =
      Advapi<decltype(&InitializeSecurityDescriptor)>("InitializeSecurityDescriptor");
  const auto setDacl = Advapi<decltype(&SetSecurityDescriptorDacl)>("SetSecurityDescriptorDacl");
  const auto setControl =
      Advapi<decltype(&SetSecurityDescriptorControl)>("SetSecurityDescriptorControl");
  if (!openToken || !tokenInformation || !sidLength || !initializeAcl || !addAce ||
      !initializeDescriptor || !setDacl || !setControl) {
    return;
  }
  HANDLE token = nullptr;
  if (!openToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return;
  DWORD length = 0;
  tokenInformation(token, TokenUser, nullptr, 0, &length);
  user_.resize(length);
  const bool known = length > 0 && tokenInformation(token, TokenUser, user_.data(), length,
                                                    &length);
  CloseHandle(token);
  if (!known) return;
  PSID user = reinterpret_cast<TOKEN_USER*>(user_.data())->User.Sid;
  const DWORD ace = static_cast<DWORD>(sizeof(ACCESS_ALLOWED_ACE)) + sidLength(user);
  acl_.resize(sizeof(ACL) + 2 * ace);
  auto* acl = reinterpret_cast<PACL>(acl_.data());
  bool ok = initializeAcl(acl, static_cast<DWORD>(acl_.size()), ACL_REVISION);
  if (what == For::kFolder) {
    // The folder itself, the folders in it, and (inherited only) the files in it.
    ok = ok && addAce(acl, ACL_REVISION, CONTAINER_INHERIT_ACE, FILE_ALL_ACCESS, user) &&
         addAce(acl, ACL_REVISION, OBJECT_INHERIT_ACE | INHERIT_ONLY_ACE, kFileAccess, user);
  } else {
    ok = ok && addAce(acl, ACL_REVISION, 0, kFileAccess, user);
  }
  ok = ok && initializeDescriptor(&descriptor_, SECURITY_DESCRIPTOR_REVISION) &&
       setDacl(&descriptor_, TRUE, acl, FALSE) &&
       setControl(&descriptor_, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
  attributes_ = {sizeof attributes_, &descriptor_, FALSE};
  ready_ = ok;
}

std::optional<std::wstring> FinalPathOf(HANDLE handle) {
  std::wstring path(MAX_PATH + 1, L'\0');
  DWORD length = GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), 0);
  if (length >= path.size()) {
    path.resize(length + 1);
    length = GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), 0);
  }
  if (length == 0 || length >= path.size()) return std::nullopt;
  path.resize(length);
  if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\\\" + path.substr(8);
  if (path.rfind(L"\\\\?\\", 0) == 0) return path.substr(4);
  return path;
}

Expected<void, JournalSystemFailure> MakeJournalFolder(const GamePath& folder) {
  OwnerOnlySecurity security(OwnerOnlySecurity::For::kFolder);
  const auto make = [&] {
    return CreateDirectoryW(folder.c_str(), security.Attributes()) ||
           GetLastError() == ERROR_ALREADY_EXISTS;
  };
  if (make()) return {};
  if (GetLastError() != ERROR_PATH_NOT_FOUND) return Fail(LastJournalSystemFailure());
  // A parent is missing: make it first, then this one.
  const std::size_t end = folder.find_last_not_of(L"\\/");
  const std::size_t separator =
      end == GamePath::npos ? GamePath::npos : folder.find_last_of(L"\\/", end);
  if (separator == GamePath::npos || separator == 0) return Fail(LastJournalSystemFailure());
  const GamePath parent = folder.substr(0, separator);
  if (parent.size() == 2 && parent[1] == L':') return Fail(LastJournalSystemFailure());  // no such drive
  if (auto made = MakeJournalFolder(parent); !made) return made;
  if (make()) return {};
  return Fail(LastJournalSystemFailure());
}

Expected<void, JournalSystemFailure> CheckJournalFolder(const GamePath& folder) {
  const DWORD attributes = GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return Fail(LastJournalSystemFailure());
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return Fail(JournalSystemFailure{ERROR_DIRECTORY, Kind::kNotAFile});
  }
  return {};
}

Expected<void, JournalSystemFailure> ReplaceFileByRename(const GamePath& path,
                                                         std::span<const std::uint8_t> bytes) {
  const GamePath part = path + L".new";
  OwnerOnlySecurity security(OwnerOnlySecurity::For::kFile);
  // CREATE_NEW and no link followed: only a file made here is written.
  const auto create = [&] {
    return FileHandle(reinterpret_cast<std::intptr_t>(
        CreateFileW(part.c_str(), GENERIC_WRITE, 0, security.Attributes(), CREATE_NEW,
                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr)));
  };
  FileHandle file = create();
  if (!file && GetLastError() == ERROR_FILE_EXISTS) {
    // What a set-aside cut short left behind: it is ours to remove.
    if (!DeleteFileW(part.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND) {
      return Fail(LastJournalSystemFailure());
    }
    file = create();
  }
  if (!file) return Fail(LastJournalSystemFailure());
  const HANDLE handle = reinterpret_cast<HANDLE>(file.Get());
  JournalSystemFailure failure{};
  bool ok = true;
  std::size_t done = 0;
  while (ok && done < bytes.size()) {
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    DWORD put = 0;
    if (!WriteFile(handle, bytes.data() + done, want, &put, nullptr)) {
      failure = LastJournalSystemFailure();
      ok = false;
    } else if (put == 0) {
      failure = JournalSystemFailure{ERROR_WRITE_FAULT};
      ok = false;
    } else {
      done += put;
    }
  }
  if (ok && !FlushFileBuffers(handle)) {
    failure = LastJournalSystemFailure();
    ok = false;
  }
  file.Reset();  // closed before it is renamed
  if (ok && !MoveFileExW(part.c_str(), path.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    failure = LastJournalSystemFailure();
    ok = false;
  }
  if (!ok) {
    DeleteFileW(part.c_str());
    return Fail(failure);
  }
  return {};
}

}  // namespace brindlemark

// The application object: one per program and the layer's only global. It knows the program's
// module and folder, runs the message loop (routing keys to the modeless dialogs) and holds the
// application profile.
#pragma once

#include "platform/winui/profile.h"

#include <windows.h>

#include <string>
#include <vector>

class CWinApp {
 public:
  // `instance` NULL: the program's module.
  explicit CWinApp(HINSTANCE instance = nullptr);
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  // The program's application object, NULL before it is made or after it is gone. A second
  // object while one lives is not made current.
  static CWinApp* Current();

  HINSTANCE Instance() const { return m_instance; }
  // The folder of the program file with a trailing backslash, GBK and UTF-16.
  const std::string& ModuleFolder() const { return m_folder; }
  const std::wstring& ModuleFolderW() const { return m_folderW; }
  // The program file's name without extension (GBK): the default profile name.
  const std::string& ProgramName() const { return m_programName; }

  // InitInstance, then the message loop until WM_QUIT, then ExitInstance (its value is returned).
  // A false InitInstance skips the loop.
  int Run();
  // Handles the messages waiting now, without blocking; false once WM_QUIT was seen (its code
  // goes to `exitCode`).
  bool PumpWaitingMessages(int* exitCode = nullptr);
  // Routes keyboard messages to the modeless dialogs; true when one of them took it.
  virtual bool PreTranslateMessage(MSG& msg);

  void AddModeless(HWND dialog);
  void RemoveModeless(HWND dialog);
  std::size_t ModelessCount() const { return m_modeless.size(); }

  // Profile under HKCU\Software\<key>\<ProgramName()>\<section>.
  void SetRegistryKey(const char* key);
  CRegistryProfile& Profile() { return m_profile; }
  int GetProfileInt(const char* section, const char* entry, int defaultValue) const {
    return m_profile.GetProfileInt(section, entry, defaultValue);
  }
  std::string GetProfileString(const char* section, const char* entry, const char* defaultValue = nullptr) const {
    return m_profile.GetProfileString(section, entry, defaultValue);
  }
  bool GetProfileBinary(const char* section, const char* entry, std::vector<BYTE>& data) const {
    return m_profile.GetProfileBinary(section, entry, data);
  }
  bool WriteProfileInt(const char* section, const char* entry, int value) {
    return m_profile.WriteProfileInt(section, entry, value);
  }
  bool WriteProfileString(const char* section, const char* entry, const char* value) {
    return m_profile.WriteProfileString(section, entry, value);
  }
  bool WriteProfileBinary(const char* section, const char* entry, const void* data, UINT size) {
    return m_profile.WriteProfileBinary(section, entry, data, size);
  }

 protected:
  virtual bool InitInstance() { return true; }
  virtual int ExitInstance() { return m_exitCode; }

  int m_exitCode = 0;

 private:
  void DispatchOne(MSG& msg);

  HINSTANCE m_instance;
  std::string m_folder;
  std::wstring m_folderW;
  std::string m_programName;
  std::vector<HWND> m_modeless;
  CRegistryProfile m_profile;
};

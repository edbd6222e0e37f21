; The Windows installer: the game for the user who installs it (no administrator needed), in
; %LOCALAPPDATA%\Programs\Snorvels with its picture files beside it, a Start-menu entry with
; its icon and an uninstaller that Windows' list of programs knows. makensis is given
; VERSION, FILES (the folder the zip is made of), ICON and OUTFILE; /S installs silently.
; A 64-bit installer, as the program is (and as a Windows without 32-bit support runs it).
Target amd64-unicode
!include "MUI2.nsh"

!define KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Snorvels"

Name "SNORVELS 3 : The Long Chase"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Snorvels"
InstallDirRegKey HKCU "${KEY}" "InstallLocation"
RequestExecutionLevel user
SetCompressor /SOLID lzma
!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"

!insertmacro MUI_PAGE_LICENSE "${FILES}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "Snorvels"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${FILES}\snorvels.exe"
  File "${FILES}\PLAATJES.ZV"
  File "${FILES}\PLAATJE2.ZV"
  File "${FILES}\POP1.ZV"
  File "${FILES}\POP2.ZV"
  File "${FILES}\CHARSET.ZV"
  File "${FILES}\README.txt"
  File "${FILES}\LICENSE.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Snorvels.lnk" "$INSTDIR\snorvels.exe" "" "$INSTDIR\snorvels.exe" 0
  WriteRegStr HKCU "${KEY}" "DisplayName" "SNORVELS 3 : The Long Chase"
  WriteRegStr HKCU "${KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${KEY}" "Publisher" "Snorvels developers"
  WriteRegStr HKCU "${KEY}" "DisplayIcon" "$INSTDIR\snorvels.exe"
  WriteRegStr HKCU "${KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${KEY}" "NoRepair" 1
SectionEnd

; Only the files the installer put there go, one by one, so that a folder the user chose
; that holds other files keeps them; the folder itself goes once it is empty.
Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\Snorvels.lnk"
  Delete "$INSTDIR\snorvels.exe"
  Delete "$INSTDIR\PLAATJES.ZV"
  Delete "$INSTDIR\PLAATJE2.ZV"
  Delete "$INSTDIR\POP1.ZV"
  Delete "$INSTDIR\POP2.ZV"
  Delete "$INSTDIR\CHARSET.ZV"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${KEY}"
SectionEnd

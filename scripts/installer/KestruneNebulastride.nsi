; The Windows installer, built by scripts/build-windows.sh with NSIS:
;   makensis -DDIST=<build-windows/dist> -DOUTFILE=<setup.exe> KestruneNebulastride.nsi
; DIST holds VST2-x86/, VST2-x64/, VST3/ and Factory/ (the factory presets),
; and factory-files.nsh, the list of the factory preset files (install and
; uninstall lines), which build-windows.sh writes beside them.
;
; /S installs silently with every part.  The uninstaller removes what was
; installed and keeps the User and Designer preset folders: they hold the
; musician's own presets and those of sound designers.

Unicode true
; A 64-bit installer: the plug-ins it installs are for 64-bit Windows (and
; the 32-bit VST 2 for the 32-bit hosts that run there).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "MUI2.nsh"
!include "x64.nsh"
!include "LogicLib.nsh"

!define COMPANY "Kestrune DSP, LLC"
!define PRODUCT "KestruneNebulastride"
!define VERSION "1.0.0"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define PRESETS "$APPDATA\${COMPANY}\${PRODUCT}\Presets"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${COMPANY}\${PRODUCT}"
VIProductVersion "1.0.0.0"
VIAddVersionKey "CompanyName" "${COMPANY}"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "FileDescription" "${PRODUCT} installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Copyright (C) ${COMPANY}; GNU GPL 3 or later"

; Where VST 2 hosts look: the folder a host or an earlier installer wrote
; under HKLM\SOFTWARE\VST (each bitness has its own view), or else the usual
; VSTPlugins folder of that bitness's Program Files.
!include "${DIST}/factory-files.nsh"

Var Vst2Folder64
Var Vst2Folder32

!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
    ${IfNot} ${RunningX64}
        MessageBox MB_ICONSTOP "${PRODUCT} needs 64-bit Windows." /SD IDOK
        Abort
    ${EndIf}
    SetShellVarContext all
    SetRegView 64
    ReadRegStr $Vst2Folder64 HKLM "SOFTWARE\VST" "VSTPluginsPath"
    ${If} $Vst2Folder64 == ""
        StrCpy $Vst2Folder64 "$PROGRAMFILES64\VSTPlugins"
    ${EndIf}
    SetRegView 32
    ReadRegStr $Vst2Folder32 HKLM "SOFTWARE\VST" "VSTPluginsPath"
    ${If} $Vst2Folder32 == ""
        ; Windows names the 32-bit programs' folder in the environment of
        ; every process; a 64-bit installer's $PROGRAMFILES32 comes from the
        ; registry, which not every Windows-compatible system fills in.
        ReadEnvStr $0 "ProgramFiles(x86)"
        ${If} $0 == ""
            StrCpy $0 "$PROGRAMFILES32"
        ${EndIf}
        StrCpy $Vst2Folder32 "$0\VSTPlugins"
    ${EndIf}
    SetRegView 64
FunctionEnd

Section "VST3 (64-bit)" SectionVst3
    SetOutPath "$COMMONFILES64\VST3"
    File /r "${DIST}/VST3/${PRODUCT}.vst3"
SectionEnd

Section "VST 2 (64-bit)" SectionVst2x64
    SetOutPath "$Vst2Folder64"
    File "${DIST}/VST2-x64/${PRODUCT}.dll"
SectionEnd

Section "VST 2 (32-bit)" SectionVst2x86
    SetOutPath "$Vst2Folder32"
    File "${DIST}/VST2-x86/${PRODUCT}.dll"
SectionEnd

Section "Factory presets" SectionPresets
    SectionIn RO
    !insertmacro INSTALL_FACTORY_PRESETS
    ; The folders the plug-in saves into and reads sound designers' presets
    ; from, made now so that they exist for every user.
    CreateDirectory "${PRESETS}\User"
    CreateDirectory "${PRESETS}\Designer"
SectionEnd

Section "-Uninstaller"
    SetOutPath "$INSTDIR"
    WriteUninstaller "$INSTDIR\Uninstall.exe"
    ; Where each part went, for the uninstaller (an empty value: not installed).
    ${If} ${SectionIsSelected} ${SectionVst2x64}
        WriteRegStr HKLM "${UNINSTALL_KEY}" "Vst2Folder64" "$Vst2Folder64"
    ${EndIf}
    ${If} ${SectionIsSelected} ${SectionVst2x86}
        WriteRegStr HKLM "${UNINSTALL_KEY}" "Vst2Folder32" "$Vst2Folder32"
    ${EndIf}
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${COMPANY}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Function un.onInit
    SetShellVarContext all
    SetRegView 64
FunctionEnd

Section "Uninstall"
    RMDir /r "$COMMONFILES64\VST3\${PRODUCT}.vst3"

    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "Vst2Folder64"
    ${If} $0 != ""
        Delete "$0\${PRODUCT}.dll"
    ${EndIf}
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "Vst2Folder32"
    ${If} $0 != ""
        Delete "$0\${PRODUCT}.dll"
    ${EndIf}

    ; Only the factory presets that were installed, then their folders if
    ; nothing else is left in them; User and Designer stay as they are.
    !insertmacro UNINSTALL_FACTORY_PRESETS

    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    RMDir "$PROGRAMFILES64\${COMPANY}"
SectionEnd

; The Windows installer, built by scripts/installer/build-installer.sh with NSIS:
;   makensis -DDIST=<build-windows/dist> -DOUTFILE=<setup.exe> KestruneNebulastride.nsi
; DIST holds VST2-x86/, VST2-x64/, VST3/ and Factory/ (the factory presets),
; and factory-files.nsh, the lists of the factory presets and their folders,
; which build-installer.sh writes beside them.  file-helpers.nsh and
; factory-presets.nsh, beside this file, hold the helpers and the factory
; presets' record.
;
; /S installs silently with every part; /D=FOLDER puts the uninstaller
; elsewhere.  Nothing the installer replaces is touched until every new file
; is written in full:
;
;   1. check that every folder it writes into is a folder, or can be made;
;   2. write each new file under a temporary name beside its place
;      (NAME.new; the VST3 bundle and the factory presets as folders of
;      their own);
;   3. move the new files into place, the earlier ones aside (NAME.old),
;      noting each move, then write the uninstall entry;
;   4. remove what was moved aside, and the earlier install's uninstaller
;      and plug-ins where the new ones went elsewhere.
;
; A failure in 1 to 3 (a full disk, a file where a folder must be, a file in
; use) undoes the moves of 3, removes the temporary files, says why (in a
; message box, or on standard error for /S) and ends with exit code 2: the
; earlier install, its files and its uninstall entry stay as they were.
;
; Factory presets are the musician's too: one that was changed since it was
; installed is kept as it is and from then on counts as theirs (neither a
; reinstall nor the uninstaller touches it).  The installer knows what it
; installed from its record beside the uninstaller: each preset's size and
; time of last change.  A preset without a record (an install by an older
; installer) counts as unchanged only if it holds the very bytes shipped.
;
; The uninstaller removes what was installed and keeps the User and Designer
; preset folders: they hold the musician's own presets and those of sound
; designers.

Unicode true
; A 64-bit installer: the plug-ins it installs are for 64-bit Windows (and
; the 32-bit VST 2 for the 32-bit hosts that run there).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
; A file that cannot be written stops the install: no "Ignore" that goes on
; with a part missing.
AllowSkipFiles off

!include "MUI2.nsh"
!include "x64.nsh"
!include "LogicLib.nsh"
!include "FileFunc.nsh"

!define COMPANY "Kestrune DSP, LLC"
!define PRODUCT "KestruneNebulastride"
; VERSION (MAJOR.MINOR.PATCH) is given by build-installer.sh, from the
; repository's VERSION file.
!ifndef VERSION
    !error "VERSION is not defined: build the installer with scripts/installer/build-installer.sh"
!endif
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define PRESETS "$APPDATA\${COMPANY}\${PRODUCT}\Presets"
!define FACTORY "${PRESETS}\Factory"
!define BUNDLE "$COMMONFILES64\VST3\${PRODUCT}.vst3"
; The record of the factory presets installed, beside the uninstaller: two
; lines for each, its path below Factory and its stamp.
!define RECORD "Factory presets.txt"
; The temporary names of a new file and of the earlier one it replaces.
!define NEW ".new"
!define OLD ".old"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${COMPANY}\${PRODUCT}"
; A reinstall goes where the earlier install went, unless /D says otherwise.
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "CompanyName" "${COMPANY}"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "FileDescription" "${PRODUCT} installer"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Copyright (C) ${COMPANY}; GNU GPL 3 or later"

!include "${DIST}/factory-files.nsh"

; Where VST 2 hosts look: the folder a host or an earlier installer wrote
; under HKLM\SOFTWARE\VST (each bitness has its own view), or else the usual
; VSTPlugins folder of that bitness's Program Files.
Var Vst2Folder64
Var Vst2Folder32
; What the earlier install (if any) recorded: where its uninstaller and its
; VST 2 plug-ins are.
Var EarlierInstDir
Var EarlierVst2Folder64
Var EarlierVst2Folder32
; The list of the moves made in step 3 (a file handle while it is open;
; empty once the install can no longer be undone), and the record written.
Var Journal
Var Record
; Why the install failed, once a check has said so.
Var Failure
; Our own folders that did not exist before this run ("1"): a failed run
; removes them again if it left them empty.
Var MadeInstDir
Var MadeCompanyFolder
Var MadePresets

!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

!addincludedir "${__FILEDIR__}"
!include "file-helpers.nsh"

; --- Start ---------------------------------------------------------------------

Function .onInit
    ${IfNot} ${RunningX64}
        MessageBox MB_ICONSTOP "${PRODUCT} needs 64-bit Windows." /SD IDOK
        SetErrorLevel 2
        Abort
    ${EndIf}
    SetShellVarContext all
    InitPluginsDir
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

    ReadRegStr $EarlierVst2Folder64 HKLM "${UNINSTALL_KEY}" "Vst2Folder64"
    ReadRegStr $EarlierVst2Folder32 HKLM "${UNINSTALL_KEY}" "Vst2Folder32"
    ReadRegStr $EarlierInstDir HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $EarlierInstDir == ""
        ; Older installers recorded only the uninstaller's command,
        ; "FOLDER\Uninstall.exe" in quotes.
        ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "UninstallString"
        ${If} $0 != ""
            StrCpy $0 $0 "" 1
            StrCpy $0 $0 -1
            ${GetParent} "$0" $EarlierInstDir
        ${EndIf}
    ${EndIf}
    ClearErrors
FunctionEnd

; --- Failing -------------------------------------------------------------------

; Ends the install with the message on the stack: undoes the moves made so
; far; .onInstFailed then removes the temporary files.
Function Fail
    Exch $0
    StrCpy $Failure "$0"
    Push "$0"
    Call Say
    MessageBox MB_ICONSTOP "$0" /SD IDOK
    Call Rollback
    SetErrorLevel 2
    Abort "$0"
FunctionEnd

; Puts back every earlier file that step 3 moved aside, in the order of the
; moves (each moved a file of its own, so the order does not matter), and
; removes what was moved in for it.
Function Rollback
    ${If} $Journal == ""
        Return
    ${EndIf}
    FileClose $Journal
    StrCpy $Journal ""
    FileOpen $1 "$PLUGINSDIR\moves.txt" r
    ${Do}
        ClearErrors
        FileReadUTF16LE $1 $0
        ${If} ${Errors}
            ${Break}
        ${EndIf}
        Push $0
        Call TrimLine
        Pop $0
        Push "$0"
        Call RemovePath
        ${If} ${FileExists} "$0${OLD}"
            ClearErrors
            Rename "$0${OLD}" "$0"
            ${If} ${Errors}
                Push "could not put the earlier $0 back: it is $0${OLD} now"
                Call Say
            ${EndIf}
        ${EndIf}
    ${Loop}
    FileClose $1
FunctionEnd

Function .onInstFailed
    ${If} $Failure == ""
        ; NSIS itself stopped: a file could not be written in full.
        Push "could not write every file into $OUTDIR (is the disk full?)"
        Call Say
    ${EndIf}
    ; Out of the folders to remove: Windows keeps a process's current
    ; folder from being removed.
    SetOutPath "$PLUGINSDIR"
    Call Rollback
    Call RemoveTemporaryFiles
    ${If} $MadePresets == 1
        RMDir "${PRESETS}"
        RMDir "$APPDATA\${COMPANY}\${PRODUCT}"
        RMDir "$APPDATA\${COMPANY}"
    ${EndIf}
    ${If} $MadeInstDir == 1
        RMDir "$INSTDIR"
    ${EndIf}
    ${If} $MadeCompanyFolder == 1
        RMDir "$PROGRAMFILES64\${COMPANY}"
    ${EndIf}
    Push "nothing was installed or changed"
    Call Say
    SetErrorLevel 2
FunctionEnd

; The temporary files of step 2, of this run or of one that was cut short.
Function RemoveTemporaryFiles
    RMDir /r "${BUNDLE}${NEW}"
    Delete "$Vst2Folder64\${PRODUCT}.dll${NEW}"
    Delete "$Vst2Folder32\${PRODUCT}.dll${NEW}"
    RMDir /r "${FACTORY}${NEW}"
    Delete "$INSTDIR\Uninstall.exe${NEW}"
    Delete "$INSTDIR\${RECORD}${NEW}"
FunctionEnd

; --- Step 1: the folders -------------------------------------------------------

; Fails unless the folder on the stack is a folder or can be made: walks up
; to the first part of the path that exists, which must be a folder.
Function CheckFolder
    Exch $0
    Push $1
    StrCpy $1 "$0"
    ${Do}
        ${If} ${FileExists} "$1\*.*"
            ${Break}
        ${ElseIf} ${FileExists} "$1"
        ${AndIf} $1 == $0
            Push "$1 is a file, not a folder: move it away and run the installer again"
            Call Fail
        ${ElseIf} ${FileExists} "$1"
            Push "$1 is a file, so the folder $0 cannot be made: move the file away and run the installer again"
            Call Fail
        ${EndIf}
        ${GetParent} "$1" $1
    ${LoopUntil} $1 == ""
    Pop $1
    Pop $0
FunctionEnd

; RESULT is 1 if FOLDER does not exist yet, else 0.
!macro IS_NEW FOLDER RESULT
    StrCpy ${RESULT} 0
    ${IfNot} ${FileExists} "${FOLDER}\*.*"
        StrCpy ${RESULT} 1
    ${EndIf}
!macroend

!macro CHECK_FACTORY_FOLDER FOLDER
    Push "${FACTORY}\${FOLDER}"
    Call CheckFolder
!macroend

Section "-Check"
    Call CheckFolders
SectionEnd

; --- Step 2: every new file under its temporary name ---------------------------

Section "VST3 (64-bit)" SectionVst3
    SetOutPath "${BUNDLE}${NEW}"
    File /r "${DIST}/VST3/${PRODUCT}.vst3/*.*"
SectionEnd

Section "VST 2 (64-bit)" SectionVst2x64
    SetOutPath "$Vst2Folder64"
    File "/oname=${PRODUCT}.dll${NEW}" "${DIST}/VST2-x64/${PRODUCT}.dll"
SectionEnd

Section "VST 2 (32-bit)" SectionVst2x86
    SetOutPath "$Vst2Folder32"
    File "/oname=${PRODUCT}.dll${NEW}" "${DIST}/VST2-x86/${PRODUCT}.dll"
SectionEnd

Section "Factory presets" SectionPresets
    SectionIn RO
    SetOutPath "${FACTORY}${NEW}"
    File /r "${DIST}/Factory/*.kpreset"
SectionEnd

; Step 1, run by the first section; it stands after the sections as it asks
; which of them are selected.  It also notes which of our own folders are
; new, and removes what an interrupted run left.
Function CheckFolders
    !insertmacro IS_NEW "$INSTDIR" $MadeInstDir
    !insertmacro IS_NEW "$PROGRAMFILES64\${COMPANY}" $MadeCompanyFolder
    !insertmacro IS_NEW "$APPDATA\${COMPANY}" $MadePresets
    Push "$INSTDIR"
    Call CheckFolder
    ${If} ${SectionIsSelected} ${SectionVst3}
        Push "$COMMONFILES64\VST3"
        Call CheckFolder
    ${EndIf}
    ${If} ${SectionIsSelected} ${SectionVst2x64}
        Push "$Vst2Folder64"
        Call CheckFolder
    ${EndIf}
    ${If} ${SectionIsSelected} ${SectionVst2x86}
        Push "$Vst2Folder32"
        Call CheckFolder
    ${EndIf}
    Push "${FACTORY}"
    Call CheckFolder
    !insertmacro FOR_EACH_FACTORY_FOLDER CHECK_FACTORY_FOLDER
    Push "${PRESETS}\User"
    Call CheckFolder
    Push "${PRESETS}\Designer"
    Call CheckFolder
    Call RemoveTemporaryFiles
FunctionEnd

; --- Step 3: into place --------------------------------------------------------

; Moves the new file (or folder) FROM to the place TO, the earlier one at TO
; aside to TO.old, and notes the move.  Stack: TO, then FROM on top.
Function Move
    Exch $1
    Exch
    Exch $0
    Push "$0${OLD}"
    Call RemovePath
    ${If} ${FileExists} "$0"
        ClearErrors
        Rename "$0" "$0${OLD}"
        ${If} ${Errors}
            Push "cannot move the earlier $0 aside (is a program using it?)"
            Call Fail
        ${EndIf}
    ${EndIf}
    ClearErrors
    Rename "$1" "$0"
    ${If} ${Errors}
        ${If} ${FileExists} "$0${OLD}"
            Rename "$0${OLD}" "$0"
        ${EndIf}
        Push "cannot put the new $0 in place"
        Call Fail
    ${EndIf}
    ClearErrors
    FileWriteUTF16LE $Journal "$0$\r$\n"
    ${If} ${Errors}
        Push "cannot note the moves in $PLUGINSDIR (is the disk full?)"
        Call Fail
    ${EndIf}
    Pop $0
    Pop $1
FunctionEnd

!macro MOVE_INTO_PLACE TO
    Push "${TO}"
    Push "${TO}${NEW}"
    Call Move
!macroend

!macro MAKE_FOLDER FOLDER
    ClearErrors
    CreateDirectory "${FOLDER}"
    ${If} ${Errors}
        Push "cannot make the folder ${FOLDER}"
        Call Fail
    ${EndIf}
!macroend

!include "factory-presets.nsh"

!macro WRITE_ENTRY_VALUE KIND NAME VALUE
    ClearErrors
    WriteReg${KIND} HKLM "${UNINSTALL_KEY}" "${NAME}" `${VALUE}`
    ${If} ${Errors}
        Push "cannot write the uninstall entry HKLM\${UNINSTALL_KEY}"
        Call Fail
    ${EndIf}
!macroend

Section "-Move into place"
    SetOutPath "$INSTDIR"
    ClearErrors
    WriteUninstaller "$INSTDIR\Uninstall.exe${NEW}"
    ${If} ${Errors}
        Push "cannot write $INSTDIR\Uninstall.exe (is the disk full?)"
        Call Fail
    ${EndIf}

    ClearErrors
    FileOpen $Journal "$PLUGINSDIR\moves.txt" w
    ${If} ${Errors}
        StrCpy $Journal ""
        Push "cannot write in $PLUGINSDIR"
        Call Fail
    ${EndIf}
    ${If} ${SectionIsSelected} ${SectionVst3}
        !insertmacro MOVE_INTO_PLACE "${BUNDLE}"
    ${EndIf}
    ${If} ${SectionIsSelected} ${SectionVst2x64}
        !insertmacro MOVE_INTO_PLACE "$Vst2Folder64\${PRODUCT}.dll"
    ${EndIf}
    ${If} ${SectionIsSelected} ${SectionVst2x86}
        !insertmacro MOVE_INTO_PLACE "$Vst2Folder32\${PRODUCT}.dll"
    ${EndIf}
    Call MoveFactoryPresets
    !insertmacro MOVE_INTO_PLACE "$INSTDIR\${RECORD}"
    !insertmacro MOVE_INTO_PLACE "$INSTDIR\Uninstall.exe"

    ; The folders the plug-in saves into and reads sound designers' presets
    ; from, made now so that they exist for every user.
    !insertmacro MAKE_FOLDER "${PRESETS}\User"
    !insertmacro MAKE_FOLDER "${PRESETS}\Designer"

    ; One entry, however often the installer runs: where each part went, for
    ; the uninstaller (an empty value: not installed).
    ${If} ${SectionIsSelected} ${SectionVst2x64}
        !insertmacro WRITE_ENTRY_VALUE Str "Vst2Folder64" "$Vst2Folder64"
    ${EndIf}
    ${If} ${SectionIsSelected} ${SectionVst2x86}
        !insertmacro WRITE_ENTRY_VALUE Str "Vst2Folder32" "$Vst2Folder32"
    ${EndIf}
    !insertmacro WRITE_ENTRY_VALUE Str "DisplayName" "${PRODUCT}"
    !insertmacro WRITE_ENTRY_VALUE Str "DisplayVersion" "${VERSION}"
    !insertmacro WRITE_ENTRY_VALUE Str "Publisher" "${COMPANY}"
    !insertmacro WRITE_ENTRY_VALUE Str "InstallLocation" "$INSTDIR"
    !insertmacro WRITE_ENTRY_VALUE Str "UninstallString" '"$INSTDIR\Uninstall.exe"'
    !insertmacro WRITE_ENTRY_VALUE Str "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
    !insertmacro WRITE_ENTRY_VALUE DWORD "NoModify" 1
    !insertmacro WRITE_ENTRY_VALUE DWORD "NoRepair" 1

    ; --- Step 4: done; what was replaced goes.
    FileClose $Journal
    StrCpy $Journal ""
    FileOpen $1 "$PLUGINSDIR\moves.txt" r
    ${Do}
        ClearErrors
        FileReadUTF16LE $1 $0
        ${If} ${Errors}
            ${Break}
        ${EndIf}
        Push $0
        Call TrimLine
        Pop $0
        ; A plug-in a running host has loaded goes when Windows restarts.
        ${If} ${FileExists} "$0${OLD}\*.*"
            RMDir /r /REBOOTOK "$0${OLD}"
        ${ElseIf} ${FileExists} "$0${OLD}"
            Delete /REBOOTOK "$0${OLD}"
        ${EndIf}
    ${Loop}
    FileClose $1
    ; What is left of the new presets: those kept as the musician changed them.
    RMDir /r "${FACTORY}${NEW}"

    ; The earlier install's uninstaller and plug-ins, where this one put its
    ; own elsewhere: one copy of each, one uninstaller that removes them.
    ${If} $EarlierInstDir != ""
    ${AndIf} $EarlierInstDir != $INSTDIR
        Delete "$EarlierInstDir\Uninstall.exe"
        Delete "$EarlierInstDir\${RECORD}"
        RMDir "$EarlierInstDir"
        RMDir "$PROGRAMFILES64\${COMPANY}"
    ${EndIf}
    ${If} ${SectionIsSelected} ${SectionVst2x64}
    ${AndIf} $EarlierVst2Folder64 != ""
    ${AndIf} $EarlierVst2Folder64 != $Vst2Folder64
        Delete /REBOOTOK "$EarlierVst2Folder64\${PRODUCT}.dll"
    ${EndIf}
    ${If} ${SectionIsSelected} ${SectionVst2x86}
    ${AndIf} $EarlierVst2Folder32 != ""
    ${AndIf} $EarlierVst2Folder32 != $Vst2Folder32
        Delete /REBOOTOK "$EarlierVst2Folder32\${PRODUCT}.dll"
    ${EndIf}
SectionEnd

; --- The uninstaller -----------------------------------------------------------

Function un.onInit
    SetShellVarContext all
    SetRegView 64
FunctionEnd

Section "Uninstall"
    RMDir /r "${BUNDLE}"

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
    Call un.RemoveFactoryPresets
    !insertmacro FOR_EACH_FACTORY_FOLDER_DEEPEST_FIRST REMOVE_FACTORY_FOLDER
    RMDir "${FACTORY}"

    DeleteRegKey HKLM "${UNINSTALL_KEY}"
    Delete "$INSTDIR\${RECORD}"
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
    RMDir "$PROGRAMFILES64\${COMPANY}"
SectionEnd

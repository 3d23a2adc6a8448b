; The factory presets: moving the new ones into place, unless the musician
; changed the one there, with a record of each one installed (its path below
; Factory and its stamp, two lines each, beside the uninstaller); and, for the
; uninstaller, removing those still as they were installed.  Included by
; KestruneNebulastride.nsi after its variables, Move and MAKE_FOLDER.

; The stamp the earlier install recorded for the factory preset on the
; stack (its path below Factory), or "" when it recorded none.
Function EarlierStamp
    Exch $0
    Push $1
    Push $2
    Push $3
    StrCpy $3 ""
    ClearErrors
    FileOpen $1 "$EarlierInstDir\${RECORD}" r
    ${IfNot} ${Errors}
        ${Do}
            FileReadUTF16LE $1 $2
            ${If} ${Errors}
                ${Break}
            ${EndIf}
            Push $2
            Call TrimLine
            Pop $2
            FileReadUTF16LE $1 $3
            Push $3
            Call TrimLine
            Pop $3
            ${If} $2 == $0
                ${Break}
            ${EndIf}
            StrCpy $3 ""
        ${Loop}
        FileClose $1
    ${EndIf}
    ClearErrors
    StrCpy $0 $3
    Pop $3
    Pop $2
    Pop $1
    Exch $0
FunctionEnd

; Puts one new factory preset (its path below Factory on the stack) in
; place, unless the musician changed the one there, and records it.
Function MoveFactoryPreset
    Exch $0
    Push $1
    Push $2
    Push $3
    ${If} ${FileExists} "${FACTORY}\$0"
        Push "${FACTORY}\$0"
        Call Stamp
        Pop $1
        Push "$0"
        Call EarlierStamp
        Pop $2
        ${If} $2 == ""
        ${OrIf} $1 != $2
            Push "${FACTORY}\$0"
            Push "${FACTORY}${NEW}\$0"
            Call SameContent
            Pop $3
            ${If} $3 != 1
                Push "kept ${FACTORY}\$0 as it is: it was changed since it was installed, and is yours now"
                Call Say
                Goto done
            ${EndIf}
        ${EndIf}
    ${EndIf}
    Push "${FACTORY}\$0"
    Push "${FACTORY}${NEW}\$0"
    Call Move
    Push "${FACTORY}\$0"
    Call Stamp
    Pop $1
    ClearErrors
    FileWriteUTF16LE $Record "$0$\r$\n$1$\r$\n"
    ${If} ${Errors}
        Push "cannot write $INSTDIR\${RECORD}${NEW} (is the disk full?)"
        Call Fail
    ${EndIf}
done:
    Pop $3
    Pop $2
    Pop $1
    Pop $0
FunctionEnd

!macro MAKE_FACTORY_FOLDER FOLDER
    !insertmacro MAKE_FOLDER "${FACTORY}\${FOLDER}"
!macroend

!macro MOVE_FACTORY_PRESET PRESET
    Push "${PRESET}"
    Call MoveFactoryPreset
!macroend

Function MoveFactoryPresets
    ClearErrors
    FileOpen $Record "$INSTDIR\${RECORD}${NEW}" w
    ${If} ${Errors}
        Push "cannot write $INSTDIR\${RECORD}${NEW}"
        Call Fail
    ${EndIf}
    !insertmacro MAKE_FOLDER "${FACTORY}"
    !insertmacro FOR_EACH_FACTORY_FOLDER MAKE_FACTORY_FOLDER
    !insertmacro FOR_EACH_FACTORY_PRESET MOVE_FACTORY_PRESET
    FileClose $Record
FunctionEnd

; Removes the factory presets the record names, each only if it is as it was
; installed; one the musician changed stays.
Function un.RemoveFactoryPresets
    ClearErrors
    FileOpen $1 "$INSTDIR\${RECORD}" r
    ${If} ${Errors}
        Return
    ${EndIf}
    ${Do}
        ClearErrors
        FileReadUTF16LE $1 $2
        ${If} ${Errors}
            ${Break}
        ${EndIf}
        Push $2
        Call un.TrimLine
        Pop $2
        FileReadUTF16LE $1 $3
        Push $3
        Call un.TrimLine
        Pop $3
        Push "${FACTORY}\$2"
        Call un.Stamp
        Pop $4
        ${If} $4 == $3
            Delete "${FACTORY}\$2"
        ${ElseIf} $4 != ""
            Push "kept ${FACTORY}\$2: it was changed since it was installed"
            Call un.Say
        ${EndIf}
    ${Loop}
    FileClose $1
FunctionEnd

!macro REMOVE_FACTORY_FOLDER FOLDER
    RMDir "${FACTORY}\${FOLDER}"
!macroend

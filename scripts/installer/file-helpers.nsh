; Helpers of the installer and the uninstaller: messages, files' stamps,
; lines read from files, removing and comparing files.  Included by
; KestruneNebulastride.nsi once PRODUCT is defined.

!macro DEFINE_HELPERS UN
; Tells the musician: in the details list, and on standard error when there
; is one (a silent install run from a console or a script).
Function ${UN}Say
    Exch $0
    Push $1
    DetailPrint "$0"
    System::Call 'kernel32::GetStdHandle(i -12) p.r1'
    ${If} $1 P<> 0
    ${AndIf} $1 P<> -1
        FileWrite $1 "${PRODUCT} setup: $0$\r$\n"
    ${EndIf}
    Pop $1
    Pop $0
FunctionEnd

; A file's stamp, "SIZE HIGH LOW" (its length and the two halves of its time
; of last change), or "" when there is no such file.
Function ${UN}Stamp
    Exch $0
    Push $1
    Push $2
    Push $3
    ClearErrors
    FileOpen $1 "$0" r
    ${If} ${Errors}
        StrCpy $0 ""
    ${Else}
        FileSeek $1 0 END $2
        FileClose $1
        GetFileTime "$0" $1 $3
        StrCpy $0 "$2 $1 $3"
    ${EndIf}
    ClearErrors
    Pop $3
    Pop $2
    Pop $1
    Exch $0
FunctionEnd

; A line read from a file without its line end.
Function ${UN}TrimLine
    Exch $0
    Push $1
    ${Do}
        StrCpy $1 $0 1 -1
        ${If} $1 != "$\r"
        ${AndIf} $1 != "$\n"
            ${Break}
        ${EndIf}
        StrCpy $0 $0 -1
    ${Loop}
    Pop $1
    Exch $0
FunctionEnd
!macroend
!insertmacro DEFINE_HELPERS ""
!insertmacro DEFINE_HELPERS "un."

; Removes a file, or a folder with everything in it.
Function RemovePath
    Exch $0
    ${If} ${FileExists} "$0\*.*"
        RMDir /r "$0"
    ${Else}
        Delete "$0"
    ${EndIf}
    Pop $0
FunctionEnd


; "1" if the two files on the stack hold the same bytes.
Function SameContent
    Exch $1
    Exch
    Exch $0
    Push $2
    Push $3
    Push $4
    Push $5
    Push $6
    StrCpy $6 0
    ClearErrors
    FileOpen $2 "$0" r
    ${IfNot} ${Errors}
        FileOpen $3 "$1" r
        ${IfNot} ${Errors}
            ${Do}
                FileReadByte $2 $4
                ${If} ${Errors}
                    ; The first ended: the same if the second ends too.
                    ClearErrors
                    FileReadByte $3 $5
                    ${If} ${Errors}
                        StrCpy $6 1
                    ${EndIf}
                    ${Break}
                ${EndIf}
                FileReadByte $3 $5
                ${If} ${Errors}
                ${OrIf} $4 != $5
                    ${Break}
                ${EndIf}
            ${Loop}
            FileClose $3
        ${EndIf}
        FileClose $2
    ${EndIf}
    ClearErrors
    StrCpy $0 $6
    Pop $6
    Pop $5
    Pop $4
    Pop $3
    Pop $2
    ; The stack holds the caller's $1 below its $0: the answer takes their place.
    Exch $0
    Exch
    Pop $1
FunctionEnd

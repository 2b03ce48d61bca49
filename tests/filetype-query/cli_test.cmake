cmake_minimum_required(VERSION 3.25)
# filetype-query as a user runs it: both forms, the strict and the lenient result text, error
# lines in the script's own numbering, the list of paths from a file or standard input, exit
# statuses, and the default script beside the window's executable.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/data/sub)
set(script ${WORK}/FilePropeties.txt)
# Line 6 divides by zero; the generated header must not shift that number.
file(WRITE ${script} "' test script
Function FileType(APath, AName)
    Select Case AName
    Case \"null.x\": FileType = Null
    Case \"error.x\"
        FileType = 1 / 0
    Case Else: FileType = \"[\" & APath & \"|\" & AName & \"]\"
    End Select
End Function
")
foreach(name a.txt null.x error.x sub/b.png)
    file(WRITE ${WORK}/data/${name} "")
endforeach()
file(WRITE ${WORK}/list.txt "${WORK}/data/a.txt\r\n\n${WORK}/data/sub/b.png\n")
set(d ${WORK}/data)
set(q ${FTQ} --script ${script})

set(failed "")
# check(name arguments stdin-file exit-status stdout-regex stderr-regex)
function(check name args input want_rc want_out want_err)
    set(in_opt "")
    if(input)
        set(in_opt INPUT_FILE ${input})
    endif()
    execute_process(COMMAND ${args} ${in_opt} WORKING_DIRECTORY ${WORK}
                    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 60)
    if(NOT rc STREQUAL want_rc OR NOT out MATCHES "${want_out}" OR NOT err MATCHES "${want_err}")
        set(failed "${failed}\n${name}: exit ${rc} (want ${want_rc})\n--- stdout\n${out}--- stderr\n${err}"
            PARENT_SCOPE)
    endif()
endfunction()

check(call "${q};${d}/a.txt;${d}/sub/b.png" "" 0
      "^${d}/a.txt: \\[${d}/\\|a.txt\\]\n${d}/sub/b.png: \\[${d}/sub/\\|b.png\\]\n$"
      "^$")
check(relative "${q};data/sub/../a.txt" "" 0
      "^data/sub/../a.txt: \\[${d}/\\|a.txt\\]\n$"
      "^$")
check(statements "${q};--statements;${d}/a.txt" "" 0
      "^${d}/a.txt: \\[${d}/\\|a.txt\\]\n$"
      "^$")
# Procedures that read the generated globals instead of their parameters see each file's.
set(helper ${WORK}/helper.txt)
file(WRITE ${helper} "Function FileType(P, N)
    FileType = Describe()
End Function
Function Describe()
    Describe = AName & \" in \" & APath
End Function
")
check(statements-globals "${FTQ};--script;${helper};--statements;${d}/a.txt;${d}/sub/b.png" "" 0
      "^${d}/a.txt: a.txt in ${d}/\n${d}/sub/b.png: b.png in ${d}/sub/\n$"
      "^$")
check(null-strict "${q};${d}/null.x;${d}/a.txt" "" 1
      "^${d}/a.txt: "
      "^${d}/null.x: Null型から OleStr 型へのバリアント型変換はできません\n$")
check(null-lenient "${q};--statements;${d}/null.x" "" 0
      "^${d}/null.x: \n$"
      "^$")
check(error-call "${q};${d}/error.x" "" 1
      "^$"
      "^${d}/error.x: ${script}\\(6, [0-9]+\\) VBScript runtime error: Division by zero\n$")
check(error-statements "${q};--statements;${d}/error.x" "" 1
      "^$"
      "^${d}/error.x: ${script}\\(6, [0-9]+\\) VBScript runtime error: Division by zero\n$")
check(list "${q};--files-from;${WORK}/list.txt" "" 0
      "^${d}/a.txt: [^\n]*\n${d}/sub/b.png: [^\n]*\n$"
      "^$")
check(stdin-list "${q};--files-from;-" "${WORK}/list.txt" 0
      "^${d}/a.txt: [^\n]*\n${d}/sub/b.png: [^\n]*\n$"
      "^$")
check(missing-list "${q};--files-from;${WORK}/nothing.txt" "" 2
      "^$"
      "^filetype-query: cannot read ${WORK}/nothing.txt: ")
check(no-paths "${q}" "" 2
      "^$"
      "^filetype-query: no file given\n")
check(bad-option "${FTQ};--frobnicate;x" "" 2
      "^$"
      "^filetype-query: Unknown option 'frobnicate'")
check(help "${FTQ};--help" "" 0
      "^Usage: filetype-query \\[options\\] PATH...\n.*--statements.*--files-from"
      "^$")
check(missing-script "${FTQ};--script;${WORK}/none.txt;${d}/a.txt" "" 1
      "^$"
      "^${d}/a.txt: ファイル ${WORK}/none.txt は開けません。 No such file or directory \n$")
check(window-script "${FTQ};${d}/sub" "" 0
      "^${d}/sub: フォルダー\n$"
      "^$")

file(REMOVE_RECURSE ${WORK})
if(failed)
    message(FATAL_ERROR "filetype-query:${failed}")
endif()

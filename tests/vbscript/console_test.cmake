cmake_minimum_required(VERSION 3.25)
# vbsrun on the console: what a script echoed before it hangs reaches standard output when it
# is killed, and a script whose UTF-8 mark is followed by bytes that are not UTF-8 runs as an
# empty script with a message on standard error.
set(dir ${WORK})
file(REMOVE_RECURSE ${dir})
file(MAKE_DIRECTORY ${dir})
file(WRITE ${dir}/hang.vbs "WScript.Echo \"before\"\nWScript.StdOut.Write \"written\"\nDo : Loop\n")
string(ASCII 239 187 191 ef_bb_bf)
string(ASCII 255 ff)
file(WRITE ${dir}/badmark.vbs "${ef_bb_bf}WScript.Echo \"ran\" ' ${ff}\n")
file(WRITE ${dir}/goodmark.vbs "${ef_bb_bf}WScript.Echo \"ran\"\n")

set(failed FALSE)
execute_process(COMMAND ${VBSRUN} ${dir}/hang.vbs OUTPUT_VARIABLE out ERROR_VARIABLE err
                RESULT_VARIABLE rc TIMEOUT 3)
if(NOT out STREQUAL "before\nwritten")
    message("hang: standard output [${out}], expected what was echoed before the hang")
    set(failed TRUE)
endif()
execute_process(COMMAND ${VBSRUN} ${dir}/badmark.vbs OUTPUT_VARIABLE out ERROR_VARIABLE err
                RESULT_VARIABLE rc TIMEOUT 60)
if(NOT rc EQUAL 0 OR NOT out STREQUAL ""
   OR NOT err MATCHES "^vbsrun: [^\n]*badmark.vbs: not valid UTF-8 after its UTF-8 byte-order mark; it runs as an empty script\n$")
    message("badmark: exit ${rc}, standard output [${out}], standard error [${err}]")
    set(failed TRUE)
endif()
execute_process(COMMAND ${VBSRUN} ${dir}/goodmark.vbs OUTPUT_VARIABLE out ERROR_VARIABLE err
                RESULT_VARIABLE rc TIMEOUT 60)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "ran\n" OR NOT err STREQUAL "")
    message("goodmark: exit ${rc}, standard output [${out}], standard error [${err}]")
    set(failed TRUE)
endif()
if(failed)
    message(FATAL_ERROR "console: failed")
endif()

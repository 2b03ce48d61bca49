cmake_minimum_required(VERSION 3.25)
# vbsrun as a command line: options, standard input, failures to open, a "#!" line, the
# number of an error raised with a source of its own, and arguments passed on untouched.
# Each case: a name, the arguments (a |-list), the standard input file ("" for none), the exit
# status, and regular expressions that standard output and standard error must match.
set(dir ${WORK})
file(REMOVE_RECURSE ${dir})
file(MAKE_DIRECTORY ${dir})
file(WRITE ${dir}/args.vbs "Dim a: For Each a In WScript.Arguments: WScript.Echo \"[\" & a & \"]\": Next\n")
file(WRITE ${dir}/shebang.vbs "#!/usr/bin/env vbsrun\nWScript.Echo \"ran\"\nx = 1 / 0\n")
file(WRITE ${dir}/custom.vbs "Err.Raise vbObjectError + 513, \"Inventory\", \"No such item\"\n")
file(WRITE ${dir}/decimal.vbs "Err.Raise 1000, \"Inventory\", \"Out of stock\"\n")
file(WRITE ${dir}/own.vbs "Dim x: x = 1 / 0\n")
file(WRITE ${dir}/stdin.txt "WScript.Echo \"from stdin\", WScript.Arguments(0)\n")
file(MAKE_DIRECTORY ${dir}/folder.vbs)

set(cases
    "help|-h||0|^Usage: vbsrun \\[options\\] SCRIPT \\[ARGUMENTS...\\]\n.*--version|^$"
    "help-long|--help||0|^Usage: vbsrun|^$"
    "version|--version||0|^vbsrun [0-9]+\\.[0-9]+|^$"
    "no-script|||2|^$|^vbsrun: no script given\n"
    "bad-option|--frobnicate||2|^$|^vbsrun: Unknown option 'frobnicate'"
    "missing|${dir}/missing.vbs||2|^$|^vbsrun: cannot open ${dir}/missing.vbs: No such file or directory\n$"
    "folder|${dir}/folder.vbs||2|^$|^vbsrun: cannot open ${dir}/folder.vbs: Is a directory\n$"
    "args|${dir}/args.vbs|-h|--version|/x:1|-||0|^\\[-h\\]\n\\[--version\\]\n\\[/x:1\\]\n\\[-\\]\n$|^$"
    "stdin|-|arg1|${dir}/stdin.txt|0|^from stdin arg1\n$|^$"
    "shebang|${dir}/shebang.vbs||1|^ran\n$|shebang.vbs\\(3, 1\\) VBScript runtime error: Division by zero\n$"
    "custom-source|${dir}/custom.vbs||1|^$|custom.vbs\\(1, 1\\) Inventory: No such item \\(0x80040201\\)\n$"
    "decimal-number|${dir}/decimal.vbs||1|^$|decimal.vbs\\(1, 1\\) Inventory: Out of stock \\(1000\\)\n$"
    "language-error|${dir}/own.vbs||1|^$|own.vbs\\(1, [0-9]+\\) VBScript runtime error: Division by zero\n$")

set(failed "")
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" fields "${case}")
    list(LENGTH fields n)
    # The last four fields are fixed; everything between the name and them is arguments.
    math(EXPR last_arg "${n} - 5")
    list(GET fields 0 name)
    set(args "")
    if(last_arg GREATER_EQUAL 1)
        foreach(i RANGE 1 ${last_arg})
            list(GET fields ${i} arg)
            if(NOT arg STREQUAL "")
                list(APPEND args "${arg}")
            endif()
        endforeach()
    endif()
    math(EXPR i "${n} - 4")
    list(GET fields ${i} input)
    math(EXPR i "${n} - 3")
    list(GET fields ${i} want_rc)
    math(EXPR i "${n} - 2")
    list(GET fields ${i} want_out)
    math(EXPR i "${n} - 1")
    list(GET fields ${i} want_err)
    set(in_opt "")
    if(input)
        set(in_opt INPUT_FILE ${input})
    endif()
    execute_process(COMMAND ${VBSRUN} ${args} ${in_opt}
                    OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 30)
    if(NOT rc STREQUAL want_rc OR NOT out MATCHES "${want_out}" OR NOT err MATCHES "${want_err}")
        string(APPEND failed "\n${name}: exit ${rc} (want ${want_rc})\n--- stdout\n${out}--- stderr\n${err}")
    endif()
endforeach()
file(REMOVE_RECURSE ${dir})
if(failed)
    message(FATAL_ERROR "vbsrun command line:${failed}")
endif()

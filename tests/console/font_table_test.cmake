# The font table's maker turns whole drawings into the table's rows and refuses a faulty one
# by file and line, writing nothing. Each case draws a small folder of its own and runs the
# maker on it:
#
#   cmake -DSCRIPT=cmake/font_table.cmake -P tests/console/font_table_test.cmake

cmake_minimum_required(VERSION 3.25)

if(NOT DEFINED SCRIPT)
  message(FATAL_ERROR "usage: cmake -DSCRIPT=<font_table.cmake> -P font_table_test.cmake")
endif()

# A folder of this run's own under the temporary folder, gone when the test ends.
if(DEFINED ENV{TMPDIR} AND IS_DIRECTORY "$ENV{TMPDIR}")
  set(temporary "$ENV{TMPDIR}")
else()
  set(temporary /tmp)
endif()
string(RANDOM LENGTH 12 suffix)
set(work "${temporary}/snorvels-test-font_table-${suffix}")
if(EXISTS "${work}")
  message(FATAL_ERROR "${work} exists already")
endif()
file(MAKE_DIRECTORY "${work}")

# A string, not a list: the maker's messages may hold ';'.
set(failures "")

# rows(COUNT ROW OUT): COUNT lines of ROW.
function(rows count row out)
  string(REPEAT "${row}\n" ${count} text)
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
rows(16 "........" blank16)
rows(15 "........" blank15)
rows(12 "........" blank12)
rows(3 "........" blank3)
rows(2 "........" blank2)
rows(13 "........" blank13)

macro(begin_case name)
  set(case "${name}")
  set(case_dir "${work}/${name}")
  file(MAKE_DIRECTORY "${case_dir}")
endmacro()

function(drawing file content)
  file(WRITE "${case_dir}/${file}" "${content}")
endfunction()

function(run_maker out_rc out_err)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE=${case_dir} -DOUTPUT=${case_dir}/table.cpp -P ${SCRIPT}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  set(${out_rc} "${rc}" PARENT_SCOPE)
  set(${out_err} "${output}${errors}" PARENT_SCOPE)
endfunction()

# expect_fault(MESSAGE): the maker fails, says MESSAGE ("@/" stands for the case's folder) and
# writes no table.
function(expect_fault expected)
  string(REPLACE "@/" "${case_dir}/" expected "${expected}")
  run_maker(rc said)
  string(FIND "${said}" "${expected}" at)
  if(rc EQUAL 0)
    string(APPEND failures "\n${case}: the maker succeeded")
  elseif(at EQUAL -1)
    string(APPEND failures "\n${case}: expected\n    ${expected}\n  but the maker said\n${said}")
  elseif(EXISTS "${case_dir}/table.cpp")
    string(APPEND failures "\n${case}: a table was written all the same")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

# expect_table(LINE...): the maker succeeds and the table holds each LINE.
function(expect_table)
  run_maker(rc said)
  if(NOT rc EQUAL 0)
    string(APPEND failures "\n${case}: the maker failed:\n${said}")
  else()
    file(READ "${case_dir}/table.cpp" table)
    foreach(line IN LISTS ARGN)
      string(FIND "${table}" "${line}" at)
      if(at EQUAL -1)
        string(APPEND failures "\n${case}: the table lacks\n    ${line}")
      endif()
    endforeach()
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

# ---- faults -------------------------------------------------------------------------------

begin_case(short_row)
drawing(064-079.txt "# 65 A\n${blank3}.......\n${blank12}")
expect_fault("@/064-079.txt:5: the row has 7 pixels, a glyph row has 8")

begin_case(long_row)
drawing(064-079.txt "# 65 A\n${blank2}.........\n${blank13}")
expect_fault("@/064-079.txt:4: the row has 9 pixels, a glyph row has 8")

begin_case(foreign_character)
drawing(064-079.txt "# 65 A\n${blank2}..##..x.\n${blank13}")
expect_fault("@/064-079.txt:4: '..##..x.' holds a character other than '#' (ink) and '.' (paper)")

begin_case(rows_too_few)
drawing(064-079.txt "# 65 A\n${blank15}\n# 66 B\n${blank16}")
expect_fault("@/064-079.txt:1: code 65 has 15 rows, a glyph has 16")

begin_case(rows_too_few_at_the_end)
drawing(064-079.txt "# 65 A\n${blank16}\n# 66 B\n${blank15}")
expect_fault("@/064-079.txt:19: code 66 has 15 rows, a glyph has 16")

begin_case(row_too_many)
drawing(064-079.txt "# 65 A\n${blank16}#.......\n")
expect_fault("@/064-079.txt:18: a row too many, a glyph has 16")

begin_case(row_before_the_first_header)
drawing(064-079.txt "........\n# 65 A\n${blank16}")
expect_fault("@/064-079.txt:1: a row before the first header")

begin_case(header_without_code)
drawing(064-079.txt "# A\n${blank16}")
expect_fault("@/064-079.txt:1: '# A' is neither a header ('# ' and the code) nor a row of '#' and '.'")

begin_case(code_drawn_twice)
drawing(064-065-extra.txt "# 65 A\n${blank16}")
drawing(064-079.txt "# 64 @\n${blank16}\n# 65 A\n${blank16}")
expect_fault("@/064-079.txt:19: code 65 is drawn already at @/064-065-extra.txt:1")

begin_case(code_zero)
drawing(000-015.txt "# 0 null\n${blank16}")
expect_fault("@/000-015.txt:1: code 0 is outside 1..255")

begin_case(code_above_the_table)
drawing(240-256.txt "# 256 beyond\n${blank16}")
expect_fault("@/240-256.txt:1: code 256 is outside 1..255")

begin_case(code_too_long_for_a_number)
drawing(000-015.txt "# 99999999999999999999999 beyond\n${blank16}")
expect_fault("@/000-015.txt:1: code 99999999999999999999999 is outside 1..255")

begin_case(code_in_the_wrong_file)
drawing(032-047.txt "# 65 A\n${blank16}")
expect_fault("@/032-047.txt:1: code 65 is not among this file's codes 32..47")

begin_case(file_name_without_codes)
drawing(capitals.txt "# 65 A\n${blank16}")
expect_fault("@/capitals.txt: the file name must begin with the first and last code it holds")

begin_case(fault_in_a_header_with_list_characters)
drawing(059-093.txt "# 91 [\n${blank16}\n# 59 ;\n${blank3}..;[\\]..\n${blank12}")
expect_fault("@/059-093.txt:23: '..;[\\]..' holds a character other than")

# ---- whole drawings -----------------------------------------------------------------------

# Headers holding the characters that CMake lists treat specially, one file with Windows line
# ends, a row with trailing spaces, codes with leading zeros; codes 0 and 32 stay blank, others show the hollow box.
begin_case(whole_drawings)
set(zeros "0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00")
drawing(059-093-signs.txt
        "# 59 ;\n#.......\n${blank15}\n# 91 [\n.#......\n${blank15}\n# 92 \\\n..#.....\n${blank15}\n# 93 ]\n...#....  \n${blank15}")
rows(15 "........\r" blank15_crlf)
drawing(001-002.txt "# 001 ☺ face\r\n##.##.##\r\n${blank15_crlf}\n")
drawing(README.txt "Not a drawing, and never read as one.\n")
expect_table(
  "{0x80, ${zeros}},  // 59\n"
  "{0x40, ${zeros}},  // 91\n"
  "{0x20, ${zeros}},  // 92\n"
  "{0x10, ${zeros}},  // 93\n"
  "{0xdb, ${zeros}},  // 1\n"
  "{0x00, ${zeros}},  // 0\n"
  "{0x00, ${zeros}},  // 32\n"
  "{0x00, 0x00, 0x00, 0x00, 0x7e, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42, 0x7e, 0x00, 0x00, 0x00, 0x00},  // 2\n"
  "{0x00, 0x00, 0x00, 0x00, 0x7e, 0x42, 0x42, 0x42, 0x42, 0x42, 0x42, 0x7e, 0x00, 0x00, 0x00, 0x00},  // 255\n")

file(REMOVE_RECURSE "${work}")

if(failures)
  message(FATAL_ERROR "${failures}")
endif()

# Writes a C++ source that holds a file's bytes, with nothing beyond CMake:
#   cmake -DINPUT=file -DOUTPUT=file.cpp -DKIND=help|book_info -P embed_file.cmake
#   cmake -DINPUT=file -DOUTPUT=file.cpp -DKIND=bytes -DNAME=function -P embed_file.cmake
# KIND help gives folian::make::standard_help_text(); KIND book_info gives
# folian::builtin_book_info(); KIND bytes gives folian::NAME(), a BuiltinBytes.
file(READ "${INPUT}" content HEX)
string(LENGTH "${content}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${content}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n    " bytes "${bytes}")
if(size EQUAL 0)
  set(bytes "0x00,")
endif()
if(KIND STREQUAL "help")
  set(body "#include <string_view>\n\n#include \"compiler.h\"\n\nnamespace folian::make {\n\nstd::string_view standard_help_text() {\n  static const char bytes[] = {\n    ${bytes}\n  };\n  return {bytes, ${size}};\n}\n\n}  // namespace folian::make\n")
else()
  if(NAME)
    set(function "${NAME}")
  else()
    set(function "builtin_book_info")
  endif()
  set(body "#include \"book/builtin_book.h\"\n\nnamespace folian {\n\nBuiltinBytes ${function}() {\n  static const std::uint8_t bytes[] = {\n    ${bytes}\n  };\n  return {bytes, ${size}};\n}\n\n}  // namespace folian\n")
endif()
set(header "// Generated from ${INPUT} by tools/make/embed_file.cmake; do not edit.\n")
file(WRITE "${OUTPUT}.new" "${header}${body}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")

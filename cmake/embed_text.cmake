# Writes OUT, a C++ source that holds text files as string constants, so
# that a file of the source tree (the web page's script and style) is built
# into the program that writes it.
#   cmake -DOUT=file.cpp -DHEADER=path/of/its.h -DNAMESPACE=ns
#         -DTEXTS=kName=file|kOther=file -P embed_text.cmake
set(body "// Made by cmake/embed_text.cmake from the files named below; edit those.\n")
string(APPEND body "#include \"${HEADER}\"\n\nnamespace ${NAMESPACE} {\n")
string(REPLACE "|" ";" texts "${TEXTS}")
foreach(pair ${texts})
  string(REGEX MATCH "^([A-Za-z0-9_]+)=(.*)$" _ "${pair}")
  set(name "${CMAKE_MATCH_1}")
  set(file "${CMAKE_MATCH_2}")
  file(READ "${file}" text)
  # The raw string ends at its delimiter: a text holding it would end early.
  string(FIND "${text}" ")EMBEDDED\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${file} holds the delimiter )EMBEDDED\"")
  endif()
  get_filename_component(shown "${file}" NAME)
  string(APPEND body "\n// ${shown}\nconst std::string_view ${name} = R\"EMBEDDED(${text})EMBEDDED\";\n")
endforeach()
string(APPEND body "\n}  // namespace ${NAMESPACE}\n")
# Rewritten only when it changes, so that an unchanged text rebuilds nothing.
file(WRITE "${OUT}.new" "${body}")
file(COPY_FILE "${OUT}.new" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.new")

# Writes a C++ source file holding the bytes of INPUT as the array SYMBOL in
# namespace kestrune::resources, plus SYMBOL + "Size"; the declarations are
# in HEADER. Run with: cmake -DINPUT=.. -DOUTPUT=.. -DSYMBOL=.. -DHEADER=.. -P
foreach(variable INPUT OUTPUT SYMBOL HEADER)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "EmbedBinaryFile.cmake needs -D${variable}=...")
    endif()
endforeach()

file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n    " bytes "${bytes}")

file(WRITE "${OUTPUT}.tmp"
"// Generated from ${INPUT} by cmake/EmbedBinaryFile.cmake; do not edit.\n"
"#include \"${HEADER}\"\n\n"
"namespace kestrune::resources\n{\n"
"const unsigned char ${SYMBOL}[] = {\n    ${bytes}\n};\n\n"
"const int ${SYMBOL}Size = ${size};\n"
"} // namespace kestrune::resources\n")

# Only a changed stream touches the output, so nothing recompiles needlessly.
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")

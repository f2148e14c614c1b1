# Writes a C++ source that holds a file's bytes: cmake -DINPUT=f -DOUTPUT=f.cpp -DNAME=kName -P EmbedFile.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
string(REGEX REPLACE "(([^,]*,){24})" "\\1\n    " bytes "${bytes}")
file(WRITE "${OUTPUT}" "// Generated from ${INPUT}; do not edit.\n#include <cstddef>\n\n"
     "extern const char ${NAME}[];\nextern const std::size_t ${NAME}Size;\n"
     "const char ${NAME}[] = {\n    ${bytes}0};\nconst std::size_t ${NAME}Size = ${size};\n")

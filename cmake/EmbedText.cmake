# cmake -DINPUT=file -DOUTPUT=file.inc -DNAME=kName -P EmbedText.cmake
# Writes the bytes of INPUT as a C array NAME and its size NAME##Size, so a readable source file
# (a Lua script) can ship inside a library.
file(READ ${INPUT} hex HEX)
string(LENGTH "${hex}" hexLength)
math(EXPR size "${hexLength} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "(([^,]*,){24})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUTPUT} "// Generated from ${INPUT}; do not edit.\nstatic const char ${NAME}[] = {\n${bytes}0};\nstatic const size_t ${NAME}Size = ${size};\n")

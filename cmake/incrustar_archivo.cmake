# Convierte un archivo en un arreglo de C++: -DENTRADA=... -DSALIDA=... -DSIMBOLO=...
file(READ "${ENTRADA}" hex HEX)
string(LENGTH "${hex}" largo)
math(EXPR bytes "${largo} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," hex "${hex}")
string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" hex "${hex}")
file(WRITE "${SALIDA}" "// Generado al compilar: no editar.\n#include <cstddef>\nextern const unsigned char ${SIMBOLO}[];\nextern const std::size_t ${SIMBOLO}_largo;\nalignas(16) const unsigned char ${SIMBOLO}[] = {\n${hex}0};\nconst std::size_t ${SIMBOLO}_largo = ${bytes};\n")

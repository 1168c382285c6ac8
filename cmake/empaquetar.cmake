# Empaqueta un módulo de entrada de pagina/ y todo lo que importa en un solo guion IIFE.
# -DESBUILD=programa -DENTRADA=módulo -DSALIDA=guion resultante
# Cualquier aviso de esbuild para la compilación: un import que no existe ya es un error suyo,
# y el resto de avisos (clave repetida, comparación con NaN...) también son fallos reales.
execute_process(
  COMMAND ${ESBUILD} ${ENTRADA} --bundle --format=iife --charset=utf8 --log-level=warning --outfile=${SALIDA}.tmp
  RESULT_VARIABLE resultado
  ERROR_VARIABLE avisos)
if(NOT resultado EQUAL 0 OR NOT avisos STREQUAL "")
  file(REMOVE ${SALIDA}.tmp)
  message(FATAL_ERROR "esbuild no ha podido empaquetar ${ENTRADA}:\n${avisos}")
endif()
file(COPY_FILE ${SALIDA}.tmp ${SALIDA} ONLY_IF_DIFFERENT)
file(REMOVE ${SALIDA}.tmp)

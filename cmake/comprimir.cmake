# Copia gzip de un archivo del árbol web: -DGZIP=... -DENTRADA=... -DSALIDA=...
# -9: se comprime una vez al compilar y se sirve muchas; -n: sin nombre ni fecha dentro, así
# la misma entrada da siempre los mismos bytes.
execute_process(COMMAND "${GZIP}" -9nc "${ENTRADA}" OUTPUT_FILE "${SALIDA}.tmp" RESULT_VARIABLE resultado)
if(NOT resultado EQUAL 0)
  file(REMOVE "${SALIDA}.tmp")
  message(FATAL_ERROR "gzip falló con ${ENTRADA}: ${resultado}")
endif()
file(RENAME "${SALIDA}.tmp" "${SALIDA}")

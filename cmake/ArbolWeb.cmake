# Incrusta web/ (más lo que se empaqueta desde pagina/) en el programa como árbol de solo lectura.
function(brisel_arbol_web destino)
  set(raiz_web ${PROJECT_SOURCE_DIR}/web)
  set(raiz_pagina ${PROJECT_SOURCE_DIR}/pagina)
  set(gen ${CMAKE_CURRENT_BINARY_DIR}/arbol)
  file(GLOB_RECURSE archivos LIST_DIRECTORIES false RELATIVE ${raiz_web} CONFIGURE_DEPENDS ${raiz_web}/*)
  list(FILTER archivos EXCLUDE REGEX "(^|/)\\.")
  list(REMOVE_ITEM archivos index.html)

  set(entradas "")
  set(rutas "")
  foreach(rel IN LISTS archivos)
    list(APPEND entradas ${raiz_web}/${rel})
    list(APPEND rutas ${rel})
  endforeach()

  # Páginas escritas como módulos: esbuild las empaqueta al compilar. La de chat va en línea
  # dentro de index.html; las demás páginas añaden aquí su guion servido aparte con
  # brisel_paquete(entrada ruta-servida).
  find_program(ESBUILD esbuild REQUIRED)
  file(GLOB_RECURSE fuentes_pagina CONFIGURE_DEPENDS ${raiz_pagina}/*)
  macro(brisel_paquete entrada rel)
    add_custom_command(
      OUTPUT ${gen}/${rel}
      COMMAND ${CMAKE_COMMAND} -DESBUILD=${ESBUILD} -DENTRADA=${raiz_pagina}/${entrada} -DSALIDA=${gen}/${rel} -P ${PROJECT_SOURCE_DIR}/cmake/empaquetar.cmake
      DEPENDS ${fuentes_pagina} ${PROJECT_SOURCE_DIR}/cmake/empaquetar.cmake
      COMMENT "Empaquetando ${rel}")
  endmacro()

  brisel_paquete(chat/principal.js chat.js)
  # El idioma de la interfaz: lo cargan en su cabecera la página de chat y el panel de desarrolladores.
  brisel_paquete(i18n/principal.js i18n.js)
  list(APPEND entradas ${gen}/i18n.js)
  list(APPEND rutas i18n.js)
  # Datos e ilustraciones del juego de rol: guiones aparte que la página del juego lee por su nombre.
  brisel_paquete(rol/datos/principal.js rol-datos.js)
  list(APPEND entradas ${gen}/rol-datos.js)
  list(APPEND rutas rol-datos.js)
  brisel_paquete(rol/escenas/principal.js rol-escenas.js)
  list(APPEND entradas ${gen}/rol-escenas.js)
  list(APPEND rutas rol-escenas.js)
  # La página del juego: su marcado y su hoja, copiados de pagina/rol/pagina/ junto a su guion.
  brisel_paquete(rol/principal.js rol.js)
  configure_file(${raiz_pagina}/rol/pagina/rol.html ${gen}/rol.html COPYONLY)
  configure_file(${raiz_pagina}/rol/pagina/rol.css ${gen}/rol.css COPYONLY)
  list(APPEND entradas ${gen}/rol.js ${gen}/rol.html ${gen}/rol.css)
  list(APPEND rutas rol.js rol.html rol.css)
  # Panel de desarrolladores y widget: páginas montadas como index.html; el cargador, guion aparte.
  brisel_paquete(desarrolladores/principal.js desarrolladores.js)
  brisel_paquete(widget/panel/principal.js widget-panel.js)
  brisel_paquete(widget/cargador/principal.js widget.js)
  list(APPEND entradas ${gen}/widget.js)
  list(APPEND rutas widget.js)
  foreach(par IN ITEMS "desarrolladores|desarrolladores" "widget/panel|widget-panel")
    string(REPLACE "|" ";" par "${par}")
    list(GET par 0 origen)
    list(GET par 1 nombre)
    add_custom_command(
      OUTPUT ${gen}/${nombre}.html
      COMMAND ${CMAKE_COMMAND} -DORIGEN=${raiz_pagina}/${origen} -DGUION=${gen}/${nombre}.js -DSALIDA=${gen}/${nombre}.html -P ${PROJECT_SOURCE_DIR}/cmake/montar_pagina.cmake
      DEPENDS ${gen}/${nombre}.js ${fuentes_pagina} ${PROJECT_SOURCE_DIR}/cmake/montar_pagina.cmake
      COMMENT "Montando ${nombre}.html")
    list(APPEND entradas ${gen}/${nombre}.html)
    list(APPEND rutas ${nombre}.html)
  endforeach()
  add_custom_command(
    OUTPUT ${gen}/index.html
    COMMAND ${CMAKE_COMMAND} -DORIGEN=${raiz_pagina}/chat -DGUION=${gen}/chat.js -DSALIDA=${gen}/index.html -P ${PROJECT_SOURCE_DIR}/cmake/montar_pagina.cmake
    DEPENDS ${gen}/chat.js ${fuentes_pagina} ${PROJECT_SOURCE_DIR}/cmake/montar_pagina.cmake
    COMMENT "Montando index.html")
  list(APPEND entradas ${gen}/index.html)
  list(APPEND rutas index.html)

  # Los archivos de texto llevan además su copia gzip, hecha aquí una vez, para quien la admita.
  find_program(GZIP gzip REQUIRED)
  set(fuentes_cpp "")
  set(declaraciones "")
  set(tabla "")
  set(i 0)
  macro(brisel_incrustar entrada simbolo rel)
    add_custom_command(
      OUTPUT ${gen}/${simbolo}.cpp
      COMMAND ${CMAKE_COMMAND} -DENTRADA=${entrada} -DSALIDA=${gen}/${simbolo}.cpp -DSIMBOLO=${simbolo} -P ${PROJECT_SOURCE_DIR}/cmake/incrustar_archivo.cmake
      DEPENDS ${entrada} ${PROJECT_SOURCE_DIR}/cmake/incrustar_archivo.cmake
      COMMENT "Incrustando ${rel}")
    list(APPEND fuentes_cpp ${gen}/${simbolo}.cpp)
    string(APPEND declaraciones "extern const unsigned char ${simbolo}[];\nextern const std::size_t ${simbolo}_largo;\n")
  endmacro()
  foreach(entrada IN LISTS entradas)
    list(GET rutas ${i} rel)
    set(simbolo brisel_web_${i})
    brisel_incrustar(${entrada} ${simbolo} ${rel})
    set(comprimido "{}")
    if(rel MATCHES "\\.(html|js|css|txt|svg|json|webmanifest|xml|map)$")
      add_custom_command(
        OUTPUT ${gen}/${simbolo}.gz
        COMMAND ${CMAKE_COMMAND} -DGZIP=${GZIP} -DENTRADA=${entrada} -DSALIDA=${gen}/${simbolo}.gz -P ${PROJECT_SOURCE_DIR}/cmake/comprimir.cmake
        DEPENDS ${entrada} ${PROJECT_SOURCE_DIR}/cmake/comprimir.cmake
        COMMENT "Comprimiendo ${rel}")
      brisel_incrustar(${gen}/${simbolo}.gz ${simbolo}_gz ${rel}.gz)
      set(comprimido "{reinterpret_cast<const char*>(${simbolo}_gz), ${simbolo}_gz_largo}")
    endif()
    string(APPEND tabla "  {\"${rel}\", {reinterpret_cast<const char*>(${simbolo}), ${simbolo}_largo}, ${comprimido}},\n")
    math(EXPR i "${i} + 1")
  endforeach()

  set(indice ${gen}/arbol_web.cpp)
  file(CONFIGURE OUTPUT ${indice} CONTENT "// Generado al configurar: no editar.
#include \"arbol_web.h\"
@declaraciones@
const std::vector<ArchivoWeb>& archivosWeb() {
  static const std::vector<ArchivoWeb> tabla = {
@tabla@  };
  return tabla;
}
" @ONLY)
  target_sources(${destino} PRIVATE ${indice} ${fuentes_cpp})
endfunction()

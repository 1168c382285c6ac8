# Instalar como un programa de escritorio: el lanzador, su entrada del menú de aplicaciones y el
# icono en los tamaños de hicolor que hay en web/iconos/. CPack hace con lo mismo un paquete .deb.
include(GNUInstallDirs)

install(TARGETS brisel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/escritorio/brisel.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# Solo los iconos de propósito general: el «maskable» lleva margen para recortes y el de 180 es
# el de pantallas de inicio móviles, que no es un tamaño de hicolor.
foreach(lado 192 512)
  install(FILES ${PROJECT_SOURCE_DIR}/web/iconos/icono-${lado}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${lado}x${lado}/apps
    RENAME brisel.png)
endforeach()

# La versión del paquete es la del lanzador: una sola fuente, constantes.h.
file(STRINGS ${PROJECT_SOURCE_DIR}/launcher/constantes.h linea_version REGEX "kVersion = \"[0-9.]+\"")
string(REGEX MATCH "[0-9]+\\.[0-9]+\\.[0-9]+" version_brisel "${linea_version}")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brisel)
set(CPACK_PACKAGE_VERSION ${version_brisel})
set(CPACK_PACKAGE_VENDOR "Brisel")
set(CPACK_PACKAGE_CONTACT "Brisel <soporte@brisel.app>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Brisel IA: asistente de IA con modo Privado en tu equipo")
set(CPACK_PACKAGE_DESCRIPTION "Lanzador de escritorio de Brisel IA: sirve la aplicación en 127.0.0.1, abre el navegador y hace de puente con el motor local y con Brisel Nube.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY brisel)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
# Las dependencias salen de las bibliotecas que enlaza el binario (libcurl, libsecret...).
# Sin dpkg-shlibdeps se escriben a mano las mismas.
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1, libcurl4, libsecret-1-0, libglib2.0-0")
endif()
# El navegador lo abre xdg-open; sin él el lanzador sirve igual, pero la pestaña se abre a mano.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)

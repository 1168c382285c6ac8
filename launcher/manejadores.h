#pragma once
// Un manejador por ruta.
#include "intercambio.h"

void manejarNube(Intercambio& ix);          // /nube/: proxy a Brisel Nube
void manejarVincular(Intercambio& ix);      // /app/cuenta/vincular
void manejarEstadoCuenta(Intercambio& ix);  // /app/cuenta/estado
void manejarSalirCuenta(Intercambio& ix);   // /app/cuenta/salir
void manejarInfo(Intercambio& ix);         // /app/info
void manejarArrancarMotor(Intercambio& ix);  // /app/arrancar-motor
void manejarMotor(Intercambio& ix);        // /api/: proxy al motor local
void manejarLatido(Intercambio& ix);       // /app/latido
void manejarSalir(Intercambio& ix);        // /app/salir
void manejarArchivos(Intercambio& ix);     // "/": el árbol incrustado, sin caché

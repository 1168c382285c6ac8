// Voz: dictado, leer en voz alta e instalar la página como app.
export function conectarVoz() {}

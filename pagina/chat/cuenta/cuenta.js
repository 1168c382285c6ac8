// La cuenta en la página: el bloque del lateral, crear cuenta, «Tu cuenta», preferencias y la
// conexión de la app de escritorio. Cada módulo se apunta a sus ganchos al cargarse
// (pintarCuenta, pedirCuenta, medirVisita); aquí se reúne lo que otras funciones importan.
export { ponerAvatar } from './avatar.js';
export { esEscritorio, pintarCuenta } from './bloque.js';
export { pedirCuenta } from './crear.js';
export { abrirMiCuenta } from './mi-cuenta.js';
export { guardarPrefs, medirVisita } from './preferencias.js';
export { urlCuenta } from './reglas.js';
export { vincular } from './vincular.js';

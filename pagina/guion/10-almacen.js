'use strict';
// Estado de la página, registros guardados y funciones pequeñas que usan todas las demás partes.
// Este archivo solo define: la carga inicial la hace 99-arranque.js.

// --- Claves de almacenamiento ---
const K_AJUSTES = 'brisel_ajustes';
const K_CONVS = 'brisel_convs';
const K_CONVS_TEMP = 'brisel_convs_temp'; // sessionStorage
const AVISO_SIN_ESPACIO = 'No queda espacio para guardar más conversaciones. Borra alguna antigua.';
const DURACION_AVISO = 3200;
const AVISO_SEPARACION = 8; // px entre un aviso y el compositor

// --- Ajustes ---
const SISTEMA_DEF = 'Eres Brisel, un asistente de inteligencia artificial que funciona en el equipo del usuario, sin enviar nada a internet. Eres claro, útil y cercano. Respondes en el idioma del usuario.';
const AJ_DEF = Object.freeze({
  sistema: SISTEMA_DEF,
  temp: 0.7,
  ctx: '8192',
  pensar: true,
  razonar: false,
  tema: 'auto',
  modelo: '',
});

// --- Estado compartido de la página ---
let aj = { ...AJ_DEF };
let convs = [];
let actual = null;
let adjuntos = [];
let generando = null;
let descargando = false;
let filtro = '';
let M = null;
let MP = null;
let info = { nombre: 'Brisel IA', version: '', so: '', web: '' };
let motorListo = null;
let instalados = [];
let nubeOK = false;
let propios = [];
let asisNuevo = 'general';
let buscarUnaVez = false;

// --- Idioma: i18n.js puede faltar (404); entonces la página sigue en español ---
function idioma() {
  return window.IDIOMA === 'en' ? 'en' : 'es';
}
function EN_() {
  return idioma() === 'en';
}

// --- Funciones comunes ---
function $(selector) {
  return document.querySelector(selector);
}

const ESCAPES = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };
function esc(valor) {
  return String(valor ?? '').replace(/[&<>"']/g, (c) => ESCAPES[c]);
}

function leer(clave, porDefecto) {
  try {
    const texto = localStorage.getItem(clave);
    if (texto === null || texto === '') return porDefecto;
    return JSON.parse(texto);
  } catch {
    return porDefecto;
  }
}

function escribir(clave, valor) {
  try {
    localStorage.setItem(clave, JSON.stringify(valor));
    return true;
  } catch {
    return false;
  }
}

const BASE36 = '0123456789abcdefghijklmnopqrstuvwxyz';
function nuevaId() {
  const azar = new Uint8Array(4);
  if (typeof crypto !== 'undefined' && crypto.getRandomValues) crypto.getRandomValues(azar);
  else for (let i = 0; i < azar.length; i++) azar[i] = Math.floor(Math.random() * 256);
  let cola = '';
  for (const b of azar) cola += BASE36[b % 36];
  return Date.now().toString(36) + cola;
}

function conv() {
  return actual == null ? undefined : convs.find((c) => c.id === actual);
}

// En la web, sin cuenta iniciada, las conversaciones nuevas no se guardan (quedan en la pestaña).
function sinGuardar() {
  if (!MP || MP === MotorEscritorio) return false;
  const i = MotorNube.info;
  return !!(i && i.cuentas && !i.usuario);
}

// Quita las imágenes de los mensajes y lo marca en cada uno que las tenía.
function quitarImagenes(lista) {
  for (const c of lista) {
    for (const m of c.mensajes || []) {
      if (!m || !m.images) continue;
      if (m.images.length) m.sinImagen = true;
      delete m.images;
    }
  }
}

function guardarTemporales(temporales) {
  if (temporales.length) sessionStorage.setItem(K_CONVS_TEMP, JSON.stringify(temporales));
  else sessionStorage.removeItem(K_CONVS_TEMP);
}

// Guarda todas las conversaciones. Si no caben, sacrifica primero las imágenes.
function persistir() {
  const temporales = convs.filter((c) => c.temporal);
  try {
    guardarTemporales(temporales);
  } catch {
    quitarImagenes(temporales);
    try { guardarTemporales(temporales); } catch { /* sin sitio ni así: siguen en memoria */ }
  }
  if (typeof Sync !== 'undefined' && Sync && typeof Sync.marcar === 'function') Sync.marcar();
  const fijas = () => convs.filter((c) => !c.temporal);
  if (escribir(K_CONVS, fijas())) return;
  quitarImagenes(convs);
  if (!escribir(K_CONVS, fijas())) aviso(AVISO_SIN_ESPACIO);
}

// Ajustes guardados sobre los predeterminados; lo guardado gana y lo desconocido se conserva.
function cargarAjustes() {
  const g = leer(K_AJUSTES, null);
  return { ...AJ_DEF, ...(g && typeof g === 'object' && !Array.isArray(g) ? g : {}) };
}

function listaConvs(valor) {
  if (!Array.isArray(valor)) return [];
  return valor.filter((c) => c && typeof c === 'object' && typeof c.id === 'string').map((c) => {
    if (!Array.isArray(c.mensajes)) c.mensajes = [];
    return c;
  });
}

// Temporales de la pestaña primero; de las guardadas, las que no estén ya entre ellas.
function cargarConvs() {
  let temporales = [];
  try {
    temporales = listaConvs(JSON.parse(sessionStorage.getItem(K_CONVS_TEMP) || 'null'));
  } catch { /* ilegible: ninguna */ }
  for (const c of temporales) c.temporal = true;
  const ids = new Set(temporales.map((c) => c.id));
  const guardadas = listaConvs(leer(K_CONVS, [])).filter((c) => !ids.has(c.id));
  for (const c of guardadas) delete c.temporal;
  return [...temporales, ...guardadas];
}

const MQ_OSCURO = '(prefers-color-scheme: dark)';
function sistemaOscuro() {
  try {
    return !!window.matchMedia && window.matchMedia(MQ_OSCURO).matches;
  } catch {
    return false;
  }
}

function aplicarTema() {
  const raiz = document.documentElement;
  const tema = aj.tema === 'claro' || aj.tema === 'oscuro' ? aj.tema : 'auto';
  if (tema === 'auto') raiz.removeAttribute('data-tema');
  else raiz.setAttribute('data-tema', tema);
  const oscuro = tema === 'oscuro' || (tema === 'auto' && sistemaOscuro());
  const meta = document.querySelector('meta[name="theme-color"]');
  if (meta) meta.setAttribute('content', oscuro ? '#0d1f1a' : '#f1f6f4');
}

function aviso(texto) {
  const el = document.createElement('div');
  el.className = 'aviso';
  el.setAttribute('role', 'status');
  el.textContent = texto;
  // Por encima del compositor: nunca tapa sus botones.
  const compositor = document.querySelector('.compositor');
  const caja = compositor && compositor.getBoundingClientRect();
  if (caja && caja.height) el.style.bottom = Math.max(0, window.innerHeight - caja.top) + AVISO_SEPARACION + 'px';
  document.body.appendChild(el);
  setTimeout(() => el.remove(), DURACION_AVISO);
  return el;
}

// Almacén de PDF adjuntos en IndexedDB: una conexión para toda la vida de la página.
const idb = {
  _conexion: null,
  abrir() {
    if (!this._conexion) {
      this._conexion = new Promise((resolver, rechazar) => {
        const pet = indexedDB.open('brisel', 1);
        pet.onupgradeneeded = () => pet.result.createObjectStore('adjuntos');
        pet.onsuccess = () => resolver(pet.result);
        pet.onerror = () => rechazar(pet.error);
        pet.onblocked = () => rechazar(new Error('IndexedDB bloqueada'));
      });
      // Si no se pudo abrir, el siguiente uso lo vuelve a intentar.
      this._conexion.catch(() => { this._conexion = null; });
    }
    return this._conexion;
  },
  async _operar(modo, accion) {
    const db = await this.abrir();
    return new Promise((resolver, rechazar) => {
      const tx = db.transaction('adjuntos', modo);
      const pet = accion(tx.objectStore('adjuntos'));
      tx.oncomplete = () => resolver(pet.result);
      tx.onerror = () => rechazar(tx.error || pet.error);
      tx.onabort = () => rechazar(tx.error || new Error('Transacción cancelada'));
    });
  },
  poner(clave, valor) {
    return this._operar('readwrite', (almacen) => almacen.put(valor, clave));
  },
  leer(clave) {
    return this._operar('readonly', (almacen) => almacen.get(clave));
  },
  borrar(clave) {
    return this._operar('readwrite', (almacen) => almacen.delete(clave));
  },
};

// Cifras y velocidad de las descargas de modelos.

const MUESTREO_VELOCIDAD = 1500; // ms entre muestras de la velocidad de descarga
const FORMATO_UN_DECIMAL = new Intl.NumberFormat('es-ES', { maximumFractionDigits: 1 });
function numero1(n) {
  return FORMATO_UN_DECIMAL.format(n);
}
export function gb(bytes) {
  return numero1((Number(bytes) || 0) / 1e9) + ' GB';
}
// Mensajes de carga de la biblioteca del navegador, en español.
export function textoCarga(texto) {
  const t = String(texto || '');
  if (/fetching|loading model from cache|param cache/i.test(t)) {
    const mb = /(\d+(?:[.,]\d+)?)MB/.exec(t);
    return mb ? 'Descargando… ' + mb[1] + ' MB' : 'Descargando…';
  }
  if (/shader|compil|gpu/i.test(t)) return 'Preparando la tarjeta gráfica…';
  if (/finish|ready/i.test(t)) return 'Listo';
  return 'Cargando…';
}
// "3,4 GB" → 3,4·10⁹ bytes; sin unidad conocida, 0 (modelo fuera del catálogo).
function bytesDeTam(tam) {
  const t = String(tam || '');
  const n = parseFloat(t.replace(',', '.'));
  if (!Number.isFinite(n)) return 0;
  if (t.includes('GB')) return n * 1e9;
  if (t.includes('MB')) return n * 1e6;
  return 0;
}
function textoRestante(segundos) {
  if (segundos > 90) return ' · quedan ' + Math.round(segundos / 60) + ' min';
  if (segundos > 5) return ' · quedan ' + Math.round(segundos) + ' s';
  return '';
}
export function nuevaDescarga(tam, ahora) {
  return { esperado: bytesDeTam(tam), partes: new Map(), tMuestra: ahora, bytesMuestra: 0, velocidad: 0 };
}
// Una línea del "pull": devuelve [porcentaje o null, texto], o null si no hay nada que contar.
// El motor informa de cada parte por separado; aquí se suman en una sola barra.
export function pasoDescarga(d, l, ahora) {
  if (l.error) throw new Error(l.error);
  if (l.digest && l.total != null) {
    d.partes.set(l.digest, { total: Number(l.total) || 0, hecho: Number(l.completed) || 0 });
    let hecho = 0;
    let suma = 0;
    for (const p of d.partes.values()) { hecho += p.hecho; suma += p.total; }
    // Mientras faltan partes por empezar, el tamaño esperado evita que la barra salte.
    const total = d.esperado && suma >= 0.97 * d.esperado ? suma : Math.max(suma, d.esperado);
    if (ahora - d.tMuestra > MUESTREO_VELOCIDAD) {
      const muestra = (hecho - d.bytesMuestra) / ((ahora - d.tMuestra) / 1000);
      d.velocidad = d.velocidad === 0 ? muestra : 0.7 * d.velocidad + 0.3 * muestra;
      d.tMuestra = ahora;
      d.bytesMuestra = hecho;
    }
    const restante = d.velocidad > 0 ? (total - hecho) / d.velocidad : 0;
    const pct = total > 0 ? Math.min(99, (hecho / total) * 100) : 0;
    let texto = gb(hecho) + ' de ' + gb(total);
    if (d.velocidad > 0) texto += ' · ' + numero1(d.velocidad / 1e6) + ' MB/s';
    return [pct, texto + textoRestante(restante)];
  }
  if (l.status === 'success') return [100, 'Listo'];
  if (l.status) {
    const comprobando = /verif|writing|manifest/.test(l.status);
    return [null, comprobando ? 'Comprobando la descarga…' : 'Preparando…'];
  }
  return null;
}

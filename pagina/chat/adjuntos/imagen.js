// Imágenes reducidas y archivos en base64.

const ADJ_LADO_IMAGEN = 1280;
const ADJ_CALIDAD_JPEG = 0.85;
const ADJ_TROZO_BASE64 = 32768; // bytes por llamada a fromCharCode: límite de argumentos
// Promesa de los datos JPEG en base64 (sin "data:") con el lado mayor en 1280 px como mucho.
export function reducirImagen(archivo) {
  return new Promise((resolver, rechazar) => {
    const url = URL.createObjectURL(archivo);
    const img = new Image();
    img.onload = () => {
      URL.revokeObjectURL(url);
      try {
        const an = img.naturalWidth;
        const al = img.naturalHeight;
        if (!an || !al) throw new Error('imagen');
        const f = Math.min(1, ADJ_LADO_IMAGEN / Math.max(an, al));
        const lienzo = document.createElement('canvas');
        lienzo.width = Math.max(1, Math.round(an * f));
        lienzo.height = Math.max(1, Math.round(al * f));
        const g = lienzo.getContext('2d');
        // JPEG no tiene transparencia: sobre fondo blanco, un PNG transparente no sale negro.
        g.fillStyle = '#fff';
        g.fillRect(0, 0, lienzo.width, lienzo.height);
        g.imageSmoothingQuality = 'high';
        g.drawImage(img, 0, 0, lienzo.width, lienzo.height);
        const dato = lienzo.toDataURL('image/jpeg', ADJ_CALIDAD_JPEG);
        const coma = dato.indexOf(',');
        if (!dato.startsWith('data:image/jpeg') || coma < 0) throw new Error('imagen');
        resolver(dato.slice(coma + 1));
      } catch (e) {
        rechazar(e);
      }
    };
    img.onerror = () => {
      URL.revokeObjectURL(url);
      rechazar(new Error('imagen'));
    };
    img.src = url;
  });
}
export async function aBase64(archivo) {
  const bytes = new Uint8Array(await archivo.arrayBuffer());
  const partes = [];
  for (let i = 0; i < bytes.length; i += ADJ_TROZO_BASE64) {
    partes.push(String.fromCharCode.apply(null, bytes.subarray(i, i + ADJ_TROZO_BASE64)));
  }
  return btoa(partes.join(''));
}

// Avatar de la cuenta: la inicial, y la foto solo cuando ya ha cargado.

// Una foto que no carga (o que llega tarde, cuando el avatar ya pide otra) deja lo que haya.
export function ponerAvatar(el, foto, ini) {
  if (!el) return;
  const pedida = typeof foto === 'string' ? foto : '';
  el.dataset.foto = pedida;
  el.classList.remove('conFoto');
  el.textContent = ini || '?';
  if (!pedida) return;
  const img = new Image();
  img.alt = '';
  img.referrerPolicy = 'no-referrer';
  img.decoding = 'async';
  img.onload = () => {
    if (el.dataset.foto !== pedida) return;
    el.replaceChildren(img);
    el.classList.add('conFoto');
  };
  img.src = pedida;
}

// Avisos cortos del panel: una píldora abajo en el centro que se va sola.
export function aviso(texto) {
  const a = document.createElement('div');
  a.className = 'aviso';
  a.setAttribute('role', 'status');
  a.textContent = texto;
  document.body.appendChild(a);
  setTimeout(() => a.remove(), 3200);
}

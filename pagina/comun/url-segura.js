// Direcciones que se pueden enlazar sin riesgo.

// Solo direcciones http(s) llegan a un href: escapar no basta contra `javascript:`.
export function urlWeb(u) {
  return typeof u === 'string' && /^https?:\/\//i.test(u);
}

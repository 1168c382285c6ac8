// Dos pestañas con la misma lista: antes de escribir, lo que otra dejó guardado se junta con lo
// que esta tiene en memoria, conversación a conversación, para que ninguna deshaga a la otra.

// Pone `c` antes de la primera guardada más antigua que ella: la lista va de la más nueva a la más vieja.
function insertar(lista, c) {
  const f = Number(c.fecha) || 0;
  const i = lista.findIndex((x) => !x.temporal && (Number(x.fecha) || 0) < f);
  if (i < 0) lista.push(c);
  else lista.splice(i, 0, c);
}

// `vistas`: id → texto JSON de cada conversación tal como esta pestaña la vio guardada por última
// vez. Lo que otra pestaña cambió y esta no, se toma; lo que cambiaron las dos, gana esta (es la
// que va a escribir); lo nuevo de la otra se añade; lo que la otra borró se quita si aquí no se
// tocó. `intocable`: la conversación que se está escribiendo aquí (una respuesta en curso).
// Devuelve la lista juntada y los ids que cambiaron en memoria.
export function juntarConGuardadas(enMemoria, guardadas, vistas, intocable = null) {
  const texto = (c) => JSON.stringify(c);
  const porId = new Map(enMemoria.map((c) => [c.id, c]));
  const guardadasIds = new Set();
  const tocadas = new Set();
  let lista = enMemoria.slice();
  for (const g of guardadas) {
    guardadasIds.add(g.id);
    const visto = vistas.get(g.id);
    if (visto !== undefined && texto(g) === visto) continue;
    const local = porId.get(g.id);
    if (!local) {
      // La vio y ya no la tiene: la borró esta pestaña.
      if (visto !== undefined) continue;
      insertar(lista, g);
      tocadas.add(g.id);
      continue;
    }
    if (local.temporal || local.id === intocable) continue;
    if (visto === undefined || texto(local) !== visto) continue;
    // Va a su sitio por fecha: si la otra pestaña escribió en ella, sube como allí.
    lista.splice(lista.indexOf(local), 1);
    insertar(lista, g);
    tocadas.add(g.id);
  }
  for (const [id, visto] of vistas) {
    if (guardadasIds.has(id)) continue;
    const local = porId.get(id);
    if (!local || local.temporal || id === intocable || texto(local) !== visto) continue;
    lista = lista.filter((c) => c !== local);
    tocadas.add(id);
  }
  return { lista, tocadas };
}

// El texto de cada conversación de una lista guardada, por id.
export function vistasDe(lista) {
  return new Map(lista.map((c) => [c.id, JSON.stringify(c)]));
}

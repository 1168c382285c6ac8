// Textos fijos de las páginas, del español al inglés: el texto entero, ya sin espacios a los lados.
// Por funciones; una entrada posterior sustituye a una anterior con la misma clave.
// Lo que lleva cifras, nombres o títulos no va aquí: lo traducen las reglas (reglas.js).
// Un texto partido por etiquetas (<b>, botones) son varios nodos: cada trozo va por separado y
// la traducción de cada uno encaja con la de sus vecinos.

// Marco de la página: lateral, cabecera, compositor, títulos de los diálogos, idioma.
const BASE = {
  'Nube': 'Cloud',
  'Privado': 'Private',
  'Brisel Nube': 'Brisel Cloud',
  'Brisel IA': 'Brisel AI',
  'Nueva conversación': 'New chat',
  'Conversación nueva': 'New chat',
  'Hoy': 'Today',
  'Esta semana': 'This week',
  'Anteriores': 'Older',
  'Sin guardar': 'Not saved',
  'Sin resultados': 'No results',
  'BORRAR': 'DELETE',
  'Español': 'Español',
  'English': 'English',
  'Brisel IA · Chat de inteligencia artificial gratis': 'Brisel AI · Free AI chat',
  'Conversaciones y ajustes': 'Chats and settings',
  'Brisel: nueva conversación': 'Brisel: new chat',
  'Buscar conversaciones': 'Search chats',
  'Conversaciones': 'Chats',
  'Comprobando…': 'Checking…',
  'Brisel Rol: juego de rol con IA': 'Brisel Rol: AI role-playing game',
  'Brisel en tu web: widget y API': 'Brisel on your website: widget and API',
  'Brisel en Telegram': 'Brisel on Telegram',
  'Descarga la app: más rápida y con más modelos': 'Get the app: faster and with more models',
  'Instalar la app': 'Install the app',
  'Modelos': 'Models',
  'Ajustes': 'Settings',
  'Cerrar Brisel': 'Quit Brisel',
  'Abrir el menú': 'Open the menu',
  'Elegir modelo': 'Choose a model',
  'Modo': 'Mode',
  '¿Qué diferencia hay?': 'What\'s the difference?',
  'Compartir': 'Share',
  'Guardar, imprimir o copiar': 'Save, print or copy',
  'Cerrar aviso': 'Close notice',
  'Ir al final': 'Go to the end',
  'Escribe a Brisel…': 'Message Brisel…',
  'Mensaje': 'Message',
  'Adjuntar archivo': 'Attach a file',
  'Buscar': 'Search',
  'Dictar': 'Dictate',
  'Enviar': 'Send',
  'Detener': 'Stop',
  'Respondiendo en otra pestaña…': 'Answering in another tab…',
  'Ir a escribir': 'Skip to the message box',
  'Conversación': 'Chat',
  'Brisel funciona en tu equipo: lo que escribes no se envía a ningún servidor.':
    'Brisel runs on your computer: what you write isn\'t sent to any server.',
  'Cerrar': 'Close',
  'Planes de Brisel Nube': 'Brisel Cloud plans',
  'Tu cuenta': 'Your account',
  'Mis listas': 'My lists',
  'Tus recordatorios': 'Your reminders',
  'Comprar mensajes': 'Buy messages',
  'Canjear un código': 'Redeem a code',
  'Invita a tus amigos': 'Invite your friends',
  'Tus facturas': 'Your invoices',
  '¿Por qué ves este anuncio?': 'Why are you seeing this ad?',
  'Conecta la app con tu cuenta Astrel': 'Connect the app to your Astrel account',
  'Crear asistente': 'Create assistant',
  'Nube o Privado: tú eliges': 'Cloud or Private: your choice',
  'Instala Brisel en tu iPhone o iPad': 'Install Brisel on your iPhone or iPad',
  'El modo Privado no funciona en este navegador': 'Private mode doesn\'t work in this browser',
  'Compartir la conversación': 'Share the chat',
  '¿Cerrar Brisel?': 'Quit Brisel?',
  'Brisel se ha cerrado. Ya puedes cerrar esta pestaña.': 'Brisel has quit. You can close this tab now.',
  // Ejemplos y datos de muestra: adaptados a quien lee en inglés, no traducidos palabra por palabra.
  'Corrige este texto: «haber si nos vemos el lunes y lo ablamos»': 'Fix this text: “their going to the meeting on monday, its important”',
  'Escribe una función en Python que valide un DNI español': 'Write a Python function that validates an email address',
  'Ej.: Soy abogada laboral en Valencia. Me interesan la tecnología y la cocina.':
    'E.g.: I\'m an employment lawyer in London. I\'m into technology and cooking.',
};

// Cuenta: bloque del lateral, «Crea tu cuenta», «Tu cuenta», preferencias, borrado y conexión de la app.
const CUENTA = {
  'Inicia sesión para seguir usando Brisel Nube.': 'Sign in to keep using Brisel Cloud.',
  'Conectar con tu cuenta': 'Connect your account',
  'Conectar con tu cuenta Astrel': 'Connect your Astrel account',
  'Crear cuenta': 'Sign up',
  'Entrar': 'Sign in',
  'Crea tu cuenta gratis para seguir': 'Create your free account to keep going',
  'Conectar con mi cuenta': 'Connect my account',
  'Conectar con mi cuenta Astrel': 'Connect my Astrel account',
  'Crear cuenta gratis': 'Create a free account',
  'Ya tengo cuenta: iniciar sesión': 'I already have an account: sign in',
  'Gratis y en un minuto: entra con tu correo, con Google o con Astrel ID (la misma identidad que usas en los demás servicios de Astrel).':
    'Free and done in a minute: sign in with your email, with Google or with Astrel ID (the same identity you use for the other Astrel services).',
  'La cuenta es de Astrel ID, gratis y en un minuto. Es la misma que usan los demás servicios de Astrel: si ya tienes una, solo tienes que entrar.':
    'The account is an Astrel ID, free and done in a minute. It\'s the same one the other Astrel services use: if you already have one, just sign in.',
  // «¿Prefieres no crear cuenta? El modo <b>Privado</b> es ilimitado…»
  '¿Prefieres no crear cuenta? El modo': 'Rather not sign up? Use',
  'es ilimitado y no necesita cuenta.': 'mode: it\'s unlimited and needs no account.',
  'Usar Privado': 'Use Private',
  'Ahora no': 'Not now',
  'Plan de pago': 'Paid plan',
  'Pago pendiente': 'Payment due',
  'Esta app está conectada a tu cuenta.': 'This app is connected to your account.',
  'Canjear código': 'Redeem code',
  'Invitar y ganar mensajes': 'Invite friends, earn messages',
  'Facturas': 'Invoices',
  'Personalizar Brisel': 'Personalize Brisel',
  'Recordatorios': 'Reminders',
  'Editar perfil en Astrel ID': 'Edit profile in Astrel ID',
  'Cambiar contraseña': 'Change password',
  'Une tu Astrel ID': 'Link your Astrel ID',
  'Una sola cuenta para Brisel y los demás servicios de Astrel. Tus conversaciones y tu plan siguen igual.':
    'One account for Brisel and the other Astrel services. Your chats and your plan stay the same.',
  'Unir Astrel ID': 'Link Astrel ID',
  'Tu nombre, foto y correo se cambian en Astrel ID; si cambias la foto, se actualiza aquí la próxima vez que entres. Cómo te responde Brisel, en Personalizar.':
    'Your name, photo and email are changed in Astrel ID; a new photo shows up here the next time you sign in. How Brisel answers you is under Personalize.',
  'Entras con tu correo y tu contraseña. Si algún día entras con Google u Astrel ID con este mismo correo, será la misma cuenta. Cómo te responde Brisel, en Personalizar.':
    'You sign in with your email and password. If you ever sign in with Google or Astrel ID using this same email, it\'ll be the same account. How Brisel answers you is under Personalize.',
  'Entras con tu cuenta de Google: tu nombre, foto y correo vienen de ahí y se actualizan cada vez que entras. Cómo te responde Brisel, en Personalizar.':
    'You sign in with your Google account: your name, photo and email come from there and update every time you sign in. How Brisel answers you is under Personalize.',
  'Desconectar esta app': 'Disconnect this app',
  'Cerrar sesión': 'Sign out',
  'Gestionar suscripción': 'Manage subscription',
  'Mejorar plan': 'Upgrade plan',
  'Ver planes': 'See plans',
  'Sin anuncios': 'No ads',
  'Recibir novedades y trucos por correo': 'Get news and tips by email',
  'Como mucho, uno o dos al mes. Los correos de pagos y de tu cuenta llegan siempre.':
    'One or two a month at most. Emails about payments and your account always arrive.',
  'Foto de tu cuenta': 'Account photo',
  'La de la última vez que entraste': 'From your last sign-in',
  'La de Astrel ID': 'From Astrel ID',
  'La de Google': 'From Google',
  'Solo la inicial': 'Just your initial',
  'Cómo quieres que te llamemos': 'What should we call you?',
  'Tu nombre': 'Your name',
  'Guardar': 'Save',
  'Nombre guardado': 'Name saved',
  'Foto actualizada': 'Photo updated',
  'Anuncios activados: vuelves a tener todos tus mensajes': 'Ads on: you get all your messages back',
  'No se pudo guardar. Inténtalo de nuevo.': 'Couldn\'t save. Please try again.',
  'Eliminar mi cuenta de Brisel': 'Delete my Brisel account',
  'Se borran tu cuenta, tus conversaciones guardadas, tus mensajes extra y tus claves de desarrollador. Las facturas se conservan porque la ley obliga.':
    'Your account, saved chats, extra messages and developer keys are deleted. Invoices are kept because the law requires it.',
  'Tu cuenta de Astrel ID no se toca.': 'Your Astrel ID account isn\'t touched.',
  'No se puede deshacer.': 'This can\'t be undone.',
  // «Escribe <b>BORRAR</b> para confirmar»
  'Escribe': 'Type',
  'para confirmar': 'to confirm',
  'Eliminar cuenta': 'Delete account',
  'Sin conexión. Inténtalo de nuevo.': 'No connection. Please try again.',
  'No se ha podido eliminar la cuenta. Inténtalo de nuevo.': 'Couldn\'t delete the account. Please try again.',
  'Cuenta eliminada': 'Account deleted',
  // Conectar la app de escritorio: «… y pulsa <b>Conectar</b>. Comprueba que ves este código:»
  'Se ha abierto tu navegador. Entra con tu cuenta Astrel (o créala gratis) y pulsa':
    'Your browser has opened. Sign in with your Astrel account (or create one for free) and press',
  'Conectar': 'Connect',
  '. Comprueba que ves este código:': '. Check that you see this code:',
  'Esperando confirmación…': 'Waiting for confirmation…',
  'Abrir de nuevo': 'Open again',
  'Cancelar': 'Cancel',
  'No se pudo conectar con Brisel': 'Couldn\'t connect to Brisel',
  'El código ha caducado. Cierra y vuelve a intentarlo.': 'The code has expired. Close this and try again.',
  'No se pudo guardar la conexión en este equipo. Inténtalo de nuevo.': 'Couldn\'t save the connection on this computer. Try again.',
  '¡Conectada!': 'Connected!',
  'No se pudo desconectar la app. Inténtalo de nuevo.': 'Couldn\'t disconnect the app. Please try again.',
  'App desconectada de tu cuenta': 'App disconnected from your account',
};

// Lista de conversaciones del lateral.
const LISTA = {
  'Sin cuenta, las conversaciones no se guardan.': 'Without an account, chats aren\'t saved.',
  'Si cierras la pestaña, se pierden.': 'If you close the tab, they\'re gone.',
  'Cambiar nombre': 'Rename',
  'Borrar': 'Delete',
  'Nombre de la conversación:': 'Chat name:',
  'Conversación guardada en tu cuenta': 'Chat saved to your account',
  'No queda espacio para guardar más conversaciones. Borra alguna antigua.': 'There\'s no room to save more chats. Delete some old ones.',
};

// Modelos: diálogo, catálogo, descargas y la pantalla de primera vez.
const MODELOS = {
  'Brisel Nube funciona en nuestros servidores: no hay que descargar nada y va rápido en cualquier dispositivo.':
    'Brisel Cloud runs on our servers: nothing to download, and it\'s fast on any device.',
  'El modelo es el «cerebro» de Brisel. En el navegador se usan modelos compactos; la app de escritorio admite modelos más potentes.':
    'The model is Brisel\'s “brain”. The browser uses compact models; the desktop app supports more powerful ones.',
  'El modelo es el «cerebro» de Brisel. Los grandes responden mejor pero piden un equipo más potente.':
    'The model is Brisel\'s “brain”. Bigger ones answer better but need a more powerful computer.',
  '¿Buscas otro?': 'Looking for another one?',
  'Cualquier modelo de ollama.com/library, p. ej. llama3.2:3b': 'Any model from ollama.com/library, e.g. llama3.2:3b',
  'Descargar': 'Download',
  'Descargar el modelo escrito': 'Download the model you typed',
  'Instalado manualmente': 'Installed manually',
  'Recomendado': 'Recommended',
  'Con cuenta': 'With an account',
  'Usar': 'Use',
  'En uso': 'In use',
  'No se pudo borrar': 'Couldn\'t delete',
  // Nombres de los modelos; «Brisel Ligero» lo traduce una regla, y «Ligero» entre comillas, esta.
  'Ligero': 'Light',
  'Estándar': 'Standard',
  'Avanzado': 'Advanced',
  'Visión': 'Vision',
  'Clásico': 'Classic',
  'Rápido en equipos modestos': 'Fast on modest computers',
  'Para el día a día en portátiles': 'For everyday use on laptops',
  'El equilibrio ideal. Entiende imágenes': 'The ideal balance. Understands images',
  'Más preciso con textos largos y razonamiento': 'More accurate with long texts and reasoning',
  'Muy bueno con fotos, documentos y gráficos': 'Very good with photos, documents and charts',
  'La máxima calidad para equipos potentes': 'Top quality for powerful computers',
  'Funciona en casi cualquier equipo': 'Works on almost any computer',
  'Compatible con más tarjetas gráficas': 'Works with more graphics cards',
  'El equilibrio ideal en el navegador': 'The ideal balance in the browser',
  'Mejores respuestas, pide una buena gráfica': 'Better answers, needs a good graphics card',
  // La línea de cada modelo del escritorio: descripción, tamaño y memoria que pide.
  'Rápido en equipos modestos · 1 GB · 4 GB de RAM': 'Fast on modest computers · 1 GB · 4 GB of RAM',
  'Para el día a día en portátiles · 2,7 GB · 8 GB de RAM': 'For everyday use on laptops · 2.7 GB · 8 GB of RAM',
  'El equilibrio ideal. Entiende imágenes · 3,4 GB · 8 GB de RAM': 'The ideal balance. Understands images · 3.4 GB · 8 GB of RAM',
  'Más preciso con textos largos y razonamiento · 6,6 GB · 16 GB de RAM': 'More accurate with long texts and reasoning · 6.6 GB · 16 GB of RAM',
  'Muy bueno con fotos, documentos y gráficos · 9,6 GB · 16 GB de RAM': 'Very good with photos, documents and charts · 9.6 GB · 16 GB of RAM',
  'La máxima calidad para equipos potentes · 18 GB · 32 GB de RAM': 'Top quality for powerful computers · 18 GB · 32 GB of RAM',
  // Lo que informa una descarga, solo o tras «{modelo}: {n} % · ».
  'Empezando…': 'Starting…',
  'Descargando…': 'Downloading…',
  'Preparando…': 'Preparing…',
  'Preparando la tarjeta gráfica…': 'Preparing the graphics card…',
  'Cargando…': 'Loading…',
  'Comprobando la descarga…': 'Checking the download…',
  'Listo': 'Ready',
  'Listo. Ya puedes escribir.': 'Ready. You can start typing.',
  // Privado en el navegador: por qué no funciona.
  'La página debe abrirse con https://.': 'The page must be opened with https://.',
  'Este navegador no tiene WebGPU.': 'This browser doesn\'t have WebGPU.',
  'No se encuentra una tarjeta gráfica compatible.': 'No compatible graphics card found.',
  'No se pudo acceder a la tarjeta gráfica.': 'Couldn\'t access the graphics card.',
  'El modo Privado necesita la potencia de un ordenador; en el móvil usa Brisel Nube.':
    'Private mode needs the power of a computer; on your phone, use Brisel Cloud.',
  'Firefox todavía no permite usar la tarjeta gráfica para la IA (WebGPU).': 'Firefox doesn\'t let AI use the graphics card yet (WebGPU).',
  'En Linux, Chrome aún no activa por defecto el acceso a la tarjeta gráfica (WebGPU).':
    'On Linux, Chrome doesn\'t turn on graphics card access by default yet (WebGPU).',
  'Esta versión de Safari no permite usar la tarjeta gráfica para la IA (WebGPU).': 'This version of Safari doesn\'t let AI use the graphics card (WebGPU).',
  'Este navegador no puede usar la tarjeta gráfica para la IA (WebGPU).': 'This browser can\'t use the graphics card for AI (WebGPU).',
  // «La solución más fácil es la <b>app de escritorio</b>[ para {sistema}]: funciona…»
  'La solución más fácil es la': 'The easiest fix is the',
  'app de escritorio': 'desktop app',
  ': funciona en cualquier ordenador, es más rápida y tiene más modelos. También puedes probar con Chrome o Edge actualizados.':
    ': it works on any computer, is faster and has more models. You can also try an up-to-date Chrome or Edge.',
  'para Windows: funciona en cualquier ordenador, es más rápida y tiene más modelos. También puedes probar con Chrome o Edge actualizados.':
    'for Windows: it works on any computer, is faster and has more models. You can also try an up-to-date Chrome or Edge.',
  'para Mac: funciona en cualquier ordenador, es más rápida y tiene más modelos. También puedes probar con Chrome o Edge actualizados.':
    'for Mac: it works on any computer, is faster and has more models. You can also try an up-to-date Chrome or Edge.',
  'para Linux: funciona en cualquier ordenador, es más rápida y tiene más modelos. También puedes probar con Chrome o Edge actualizados en Windows o Mac.':
    'for Linux: it works on any computer, is faster and has more models. You can also try an up-to-date Chrome or Edge on Windows or Mac.',
  ': funciona en cualquier ordenador, es más rápida y tiene más modelos. También puedes probar con Chrome o Edge actualizados en Windows o Mac.':
    ': it works on any computer, is faster and has more models. You can also try an up-to-date Chrome or Edge on Windows or Mac.',
  'para Windows: funciona en cualquier ordenador, es más rápida y tiene más modelos. También puedes probar con Chrome o Edge actualizados en Windows o Mac.':
    'for Windows: it works on any computer, is faster and has more models. You can also try an up-to-date Chrome or Edge on Windows or Mac.',
  'para Mac: funciona en cualquier ordenador, es más rápida y tiene más modelos. También puedes probar con Chrome o Edge actualizados en Windows o Mac.':
    'for Mac: it works on any computer, is faster and has more models. You can also try an up-to-date Chrome or Edge on Windows or Mac.',
  'para Linux: funciona en cualquier ordenador, es más rápida y tiene más modelos. También puedes probar con Chrome o Edge actualizados.':
    'for Linux: it works on any computer, is faster and has more models. You can also try an up-to-date Chrome or Edge.',
  'Descargar la app': 'Download the app',
  'Usar Brisel Nube': 'Use Brisel Cloud',
  'Brisel Nube sí funciona aquí: es más potente y busca en internet. Usa Privado (con la app) cuando trabajes con información confidencial.':
    'Brisel Cloud does work here: it\'s more powerful and searches the web. Use Private (with the app) when you work with confidential information.',
  // Primera vez: el motor y el modelo.
  'Hola, soy Brisel.': 'Hi, I\'m Brisel.',
  'Una inteligencia artificial que funciona en tu ordenador, sin enviar lo que escribes a ningún servidor. Solo hay que prepararla una vez.':
    'An AI that runs on your computer, without sending what you write to any server. It only needs setting up once.',
  'Una inteligencia artificial que funciona en tu navegador, sin enviar lo que escribes a ningún servidor. Solo hay que prepararla una vez.':
    'An AI that runs in your browser, without sending what you write to any server. It only needs setting up once.',
  'Instala el motor de IA': 'Install the AI engine',
  'Brisel usa Ollama, un motor gratuito que hace los cálculos en tu equipo. Instálalo como cualquier programa y vuelve aquí: esta pantalla se actualiza sola.':
    'Brisel uses Ollama, a free engine that does the number-crunching on your computer. Install it like any other program and come back: this screen updates by itself.',
  'Descargar el motor para Windows': 'Download the engine for Windows',
  'Descargar el motor para Mac': 'Download the engine for Mac',
  'Ver instrucciones para Linux': 'See instructions for Linux',
  'Ya lo tengo instalado': 'I already have it installed',
  'Buscando el motor…': 'Looking for the engine…',
  'No lo encuentro. Reintentar': 'Can\'t find it. Try again',
  'El motor de IA está apagado': 'The AI engine is off',
  'Ollama está instalado en este equipo, pero no está funcionando. Brisel puede ponerlo en marcha.':
    'Ollama is installed on this computer, but it isn\'t running. Brisel can start it.',
  'Arrancar el motor': 'Start the engine',
  'Arrancando el motor…': 'Starting the engine…',
  'No arranca. Reintentar': 'It won\'t start. Try again',
  'Motor de IA instalado': 'AI engine installed',
  'Funcionando en este equipo.': 'Running on this computer.',
  'Tu navegador es compatible': 'Your browser is compatible',
  'Brisel funcionará con la tarjeta gráfica de este equipo.': 'Brisel will run on this computer\'s graphics card.',
  'Descarga el modelo': 'Download the model',
  // «Es el «cerebro» de Brisel… Para tu equipo recomendamos <b>{modelo}</b> ({tamaño}).»
  'Es el «cerebro» de Brisel y se descarga una sola vez. Para tu equipo recomendamos':
    'It\'s Brisel\'s “brain” and you only download it once. For your computer we recommend',
  'Es el «cerebro» de Brisel y se descarga una sola vez (queda guardado en el navegador). Para tu equipo recomendamos':
    'It\'s Brisel\'s “brain” and you only download it once (it stays saved in the browser). For your computer we recommend',
  'Ver otros modelos': 'See other models',
  // «¿Prefieres no esperar? <button>Usa Brisel Nube</button>, que funciona al momento.»
  '¿Prefieres no esperar?': 'Rather not wait?',
  'Usa Brisel Nube': 'Use Brisel Cloud',
  ', que funciona al momento.': ', which works right away.',
  'Brisel Nube no está disponible ahora mismo.': 'Brisel Cloud isn\'t available right now.',
};

// Arranque, modos y avisos del inicio: línea de estado, nota del compositor, la tabla «Nube o
// Privado» y los avisos que llegan en la dirección.
const INICIO = {
  'Brisel Nube conectado': 'Brisel Cloud connected',
  'Brisel Nube no disponible': 'Brisel Cloud unavailable',
  'Funcionando en este equipo': 'Running on this computer',
  'Motor apagado': 'Engine off',
  'Funcionando en el navegador': 'Running in the browser',
  'Privado no disponible en este navegador': 'Private unavailable in this browser',
  '¿Por qué? ¿Qué hago?': 'Why? What do I do?',
  'Por qué no funciona y qué hacer': 'Why it isn\'t working and what to do',
  'Brisel Nube: más potente, con búsqueda en internet y PDF': 'Brisel Cloud: more powerful, with web search and PDFs',
  'Modo Privado: lo que escribes no sale de este equipo': 'Private mode: what you write stays on this computer',
  'Brisel buscará en internet antes de responder y citará las fuentes': 'Brisel will search the web before answering and cite its sources',
  'Modo Privado: Brisel funciona dentro de tu navegador y lo que escribes no sale de tu equipo.':
    'Private mode: Brisel runs inside your browser and what you write stays on your computer.',
  'Modo Privado: Brisel funciona en tu equipo y lo que escribes no se envía a ningún servidor.':
    'Private mode: Brisel runs on your computer and what you write isn\'t sent to any server.',
  'Brisel Nube procesa tus mensajes en sus servidores, sin guardarlos.': 'Brisel Cloud processes your messages on its servers, without storing them.',
  'Has usado los mensajes de prueba. Brisel Nube procesa tus mensajes en sus servidores, sin guardarlos.':
    'You\'ve used your trial messages. Brisel Cloud processes your messages on its servers, without storing them.',
  'Has usado los mensajes de prueba · Sin guardar tus mensajes': 'You\'ve used your trial messages · Your messages aren\'t stored',
  'Sin guardar tus mensajes': 'Your messages aren\'t stored',
  // Tabla «Nube o Privado»; «<b>Sí</b>, con fuentes» y parecidos son dos nodos.
  'Dónde piensa': 'Where it thinks',
  'En los servidores de Brisel, por internet': 'On Brisel\'s servers, over the internet',
  'En tu ordenador': 'On your computer',
  'Dentro de tu navegador, con la tarjeta gráfica de este equipo': 'Inside your browser, using this computer\'s graphics card',
  'Privacidad': 'Privacy',
  'No sale de tu equipo. Nunca.': 'It never leaves your computer. Ever.',
  'Potencia': 'Power',
  'La máxima': 'The highest',
  ': razona mejor, escribe textos largos': ': reasons better, writes long texts',
  'Buena para redactar, resumir, traducir y corregir': 'Good for writing, summarizing, translating and proofreading',
  'Búsqueda en internet': 'Web search',
  'Sí': 'Yes',
  ', con fuentes': ', with sources',
  'Archivos': 'Files',
  'PDF, Word, Excel, PowerPoint y fotos': 'PDF, Word, Excel, PowerPoint and photos',
  'Sin conexión': 'Offline',
  ', una vez descargado el modelo': ', once the model is downloaded',
  'Límites': 'Limits',
  'Ilimitado y gratis': 'Unlimited and free',
  'Velocidad': 'Speed',
  'Rápido en cualquier dispositivo': 'Fast on any device',
  'Depende de tu equipo; la primera respuesta tarda más': 'Depends on your computer; the first answer takes longer',
  'Qué hay que hacer': 'What you need to do',
  'Nada: funciona al momento': 'Nothing: it works right away',
  'Instalar el motor y descargar un modelo una vez': 'Install the engine and download a model once',
  'Descargar un modelo una vez (1–4 GB)': 'Download a model once (1–4 GB)',
  '¿Cuál uso?': 'Which one should I use?',
  'Nube para el día a día, la actualidad y los PDF. Privado para contratos, datos de clientes, salud o cualquier cosa confidencial.':
    'Cloud for everyday tasks, current events and PDFs. Private for contracts, client data, health or anything confidential.',
  'Usar Nube': 'Use Cloud',
  // Avisos de lo que llega en la dirección (pagos, inicio de sesión, Astrel ID).
  '¡Gracias! Tu plan se activará en unos segundos': 'Thank you! Your plan will be active in a few seconds',
  '¡Gracias! Tus mensajes se añadirán en unos segundos': 'Thank you! Your messages will be added in a few seconds',
  'Compra cancelada. No se ha cobrado nada': 'Purchase cancelled. You haven\'t been charged',
  'Pago cancelado. No se ha cobrado nada': 'Payment cancelled. You haven\'t been charged',
  'Has cancelado el inicio de sesión': 'You cancelled signing in',
  'Astrel ID unido: una sola cuenta para todo el grupo': 'Astrel ID linked: one account for the whole group',
};

// Adjuntos del compositor.
const ADJUNTOS = {
  'Quitar': 'Remove',
  'Este modelo no lee imágenes.': 'This model can\'t read images.',
  'El modo Privado del navegador no lee imágenes. Usa Brisel Nube o la app.': 'Private mode in the browser can\'t read images. Use Brisel Cloud or the app.',
  'Los PDF se leen con Brisel Nube: cambia a Nube arriba, o copia y pega el texto.':
    'PDFs are read with Brisel Cloud: switch to Cloud at the top, or copy and paste the text.',
  'Para leer un PDF, copia y pega su texto.': 'To read a PDF, copy and paste its text.',
};

// El hilo y el turno: acciones de cada mensaje, espera, fallos.
const HILO = {
  'Editar': 'Edit',
  'Editar y volver a enviar': 'Edit and resend',
  'Pensando': 'Thinking',
  'Pensando…': 'Thinking…',
  'Razonamiento': 'Reasoning',
  'Fuentes': 'Sources',
  'Resultados consultados': 'Results checked',
  'Copiar': 'Copy',
  'Copiado': 'Copied',
  'No se pudo copiar': 'Couldn\'t copy',
  'Otra respuesta': 'Try again',
  'Escuchar': 'Listen',
  'Escuchar la respuesta': 'Listen to the answer',
  'Respuesta útil': 'Helpful answer',
  'Respuesta no útil': 'Unhelpful answer',
  'Gestionar': 'Manage',
  'Continuar la respuesta': 'Continue the answer',
  'Gracias por tu valoración': 'Thanks for your feedback',
  'Gracias. Nos ayuda a mejorar': 'Thanks. It helps us improve',
  'Se borrarán los mensajes posteriores de esta conversación. ¿Editar y volver a enviar?':
    'The later messages in this chat will be deleted. Edit and resend?',
  'Primero descarga un modelo': 'Download a model first',
  'Brisel Nube no está disponible ahora mismo': 'Brisel Cloud isn\'t available right now',
  'No hay conexión con Brisel Nube. Comprueba tu internet o usa el modo Privado.':
    'No connection to Brisel Cloud. Check your internet or use Private mode.',
  'Se ha perdido la conexión con Brisel. Si cerraste la app, vuelve a abrirla.':
    'The connection to Brisel was lost. If you closed the app, open it again.',
  'Brisel Nube no ha podido responder. Pulsa «Otra respuesta» para intentarlo de nuevo.':
    'Brisel Cloud couldn\'t answer. Press “Try again” to have another go.',
  'El modelo no ha devuelto ninguna respuesta. Pulsa «Otra respuesta» o prueba con otro modelo en Modelos.':
    'The model didn\'t return an answer. Press “Try again” or try another model in Models.',
  'Este modelo no está instalado. Descárgalo en Modelos.': 'This model isn\'t installed. Download it in Models.',
  'No hay memoria suficiente para este modelo. Prueba con uno más pequeño en Modelos.':
    'There isn\'t enough memory for this model. Try a smaller one in Models.',
  'Este modelo no entiende imágenes. Elige Brisel Estándar o Visión.': 'This model doesn\'t understand images. Choose Brisel Standard or Vision.',
  'La tarjeta gráfica se ha quedado sin memoria. Recarga la página y prueba con un modelo más pequeño.':
    'The graphics card ran out of memory. Reload the page and try a smaller model.',
};

// Asistentes de serie (nombre, para qué sirven y su ejemplo, adaptado a quien lee en inglés),
// su menú y el editor de los propios.
const ASISTENTES = {
  'General': 'General',
  'Para cualquier pregunta o tarea': 'For any question or task',
  'Explícame qué es la inflación con un ejemplo': 'Explain inflation to me with an example',
  'Redactor': 'Writer',
  'Correos, mensajes y textos con el tono justo': 'Emails, messages and texts with just the right tone',
  'Escríbeme un correo para pedir un presupuesto': 'Write me an email asking for a quote',
  'Corrector': 'Proofreader',
  'Ortografía, gramática y estilo': 'Spelling, grammar and style',
  'Traductor': 'Translator',
  'Traducciones naturales a cualquier idioma': 'Natural translations into any language',
  'Traduce al inglés: «Quedamos el martes para revisar el contrato»': 'Translate into Spanish: “Let\'s meet on Tuesday to go over the contract”',
  'Programador': 'Programmer',
  'Código, errores y explicaciones técnicas': 'Code, bugs and technical explanations',
  'Profesor': 'Tutor',
  'Explicaciones paso a paso, a tu ritmo': 'Step-by-step explanations at your own pace',
  'Explícame las fracciones como si tuviera 12 años': 'Explain fractions to me like I\'m 12',
  'Resumidor': 'Summarizer',
  'Lo esencial de textos y documentos': 'The gist of texts and documents',
  'Resume en cinco puntos el documento que te adjunto': 'Summarize the attached document in five points',
  'Videojuegos': 'Video games',
  'Guías sin destripes, montar un PC, arreglar la consola y más FPS': 'Spoiler-free guides, PC building, console fixes and more FPS',
  'Estoy atascado en un jefe, ¿cómo lo paso sin que me destripes nada?': 'I\'m stuck on a boss. How do I beat it without spoilers?',
  'Trámites': 'Paperwork',
  'Papeleo, reclamaciones y cartas listas para enviar': 'Forms, complaints and letters ready to send',
  'Quiero recurrir una multa de tráfico: ¿qué hago?': 'I want to appeal a parking ticket: what do I do?',
  'Misiones, dinero, coches y mapa, sin destripes': 'Missions, money, cars and map, no spoilers',
  '¿Cómo gano dinero rápido al principio de GTA 6?': 'How do I make money fast early in GTA 6?',
  'Lluvia de ideas': 'Brainstorm',
  'Ideas creativas para tus proyectos': 'Creative ideas for your projects',
  'Dame ideas para el nombre de una cafetería de barrio': 'Give me name ideas for a neighborhood café',
  'Asistente propio': 'Your own assistant',
  'Crear asistente…': 'Create assistant…',
  'Con tus propias instrucciones': 'With your own instructions',
  'Editar asistente': 'Edit assistant',
  'Guarda las instrucciones que más repites. Tus asistentes se guardan en este equipo y funcionan en la Nube y en Privado.':
    'Save the instructions you repeat most. Your assistants are saved on this computer and work in both Cloud and Private.',
  'Nombre': 'Name',
  'Ej.: Revisor de contratos': 'E.g.: Contract reviewer',
  'Para qué sirve': 'What it\'s for',
  'Ej.: Detecta cláusulas abusivas en alquileres': 'E.g.: Spots unfair clauses in rental agreements',
  'Instrucciones': 'Instructions',
  'Explícale qué papel tiene, cómo debe responder y qué debe evitar, como se lo dirías a una persona.':
    'Tell it what role it plays, how it should answer and what to avoid, as you would tell a person.',
  'Ejemplo de pregunta (opcional)': 'Example question (optional)',
  'Ej.: Revisa este contrato de alquiler': 'E.g.: Review this rental agreement',
  'Icono': 'Icon',
  'Coche': 'Car',
  'Bocadillo de chat': 'Chat bubble',
  'Lápiz': 'Pencil',
  'Lista revisada': 'Checked list',
  'Idiomas': 'Languages',
  'Birrete': 'Graduation cap',
  'Documento': 'Document',
  'Mando de juego': 'Game controller',
  'Edificio público': 'Public building',
  'Bombilla': 'Light bulb',
  'Borrar asistente': 'Delete assistant',
  'Asistente actualizado': 'Assistant updated',
  'Asistente borrado': 'Assistant deleted',
  'No se ha podido borrar: el almacenamiento está lleno.': 'Couldn\'t delete: storage is full.',
};

// Pantalla de inicio: saludo, línea, atajos y píldoras de asistentes.
const PORTADA = {
  '¿En qué te ayudo hoy?': 'What can I help you with today?',
  'Todo se queda en este equipo: lo que escribas no sale de aquí.': 'Everything stays on this computer: what you write never leaves it.',
  'Pregunta lo que quieras, adjunta un PDF, un Word o una foto, o busca en internet con las fuentes citadas.':
    'Ask anything, attach a PDF, a Word file or a photo, or search the web with cited sources.',
  'Pregunta lo que quieras, adjunta un PDF, un Word o una foto, o busca en internet. Gratis y sin registrarte.':
    'Ask anything, attach a PDF, a Word file or a photo, or search the web. Free, no sign-up.',
  'Pregunta lo que quieras: buscaré en internet…': 'Ask anything: I\'ll search the web…',
  'Ideas para empezar': 'Ideas to get started',
  'Asistentes': 'Assistants',
  'Crear': 'Create',
  'Crear asistente con tus propias instrucciones': 'Create an assistant with your own instructions',
  // «<button>📲 Instala Brisel en tu móvil</button> para abrirlo como una app.»
  '📲 Instala Brisel en tu móvil': '📲 Install Brisel on your phone',
  'para abrirlo como una app.': 'to open it like an app.',
};

// Ajustes: personalización, memoria, instrucciones, apariencia, idioma y borrados.
const AJUSTES = {
  'Ajustes guardados': 'Settings saved',
  'No se ha podido guardar: el almacenamiento está lleno.': 'Couldn\'t save: storage is full.',
  'Personalización': 'Personalization',
  'Se guarda en tu cuenta: te sigue en todos tus dispositivos.': 'Saved to your account: it follows you on all your devices.',
  'Se guarda en este dispositivo. Con una cuenta, te sigue en todos.': 'Saved on this device. With an account, it follows you everywhere.',
  'Se guardan en este equipo.': 'Saved on this computer.',
  '¿Cómo quieres que te llame?': 'What should I call you?',
  'Ej.: Lucía': 'E.g.: Lucy',
  'A qué te dedicas e intereses': 'What you do and what you\'re into',
  'Longitud de las respuestas': 'Answer length',
  'Breves': 'Short',
  'Equilibradas': 'Balanced',
  'Detalladas': 'Detailed',
  'Tono': 'Tone',
  'Cercano': 'Friendly',
  'Neutro': 'Neutral',
  'Formal': 'Formal',
  'Memoria': 'Memory',
  'Brisel apunta lo que le cuentas que sirve para ayudarte mejor (a qué te dedicas, tus proyectos, cómo prefieres las respuestas) y lo tiene en cuenta en tus próximas conversaciones. Nunca guarda datos sensibles ni nada del modo Privado.':
    'Brisel notes what you tell it that helps it help you (what you do, your projects, how you like your answers) and keeps it in mind in your next chats. It never stores sensitive data or anything from Private mode.',
  'Dejar que Brisel recuerde cosas sobre mí': 'Let Brisel remember things about me',
  'Añade algo que Brisel deba saber de ti': 'Add something Brisel should know about you',
  'Añadir': 'Add',
  'Olvidar': 'Forget',
  'Borrar toda la memoria': 'Clear all memory',
  'Todavía no recuerda nada. Cuéntale a qué te dedicas o cómo prefieres las respuestas.':
    'It doesn\'t remember anything yet. Tell it what you do or how you like your answers.',
  'La memoria está apagada.': 'Memory is off.',
  '¿Borrar todo lo que Brisel recuerda de ti? No se puede deshacer.': 'Delete everything Brisel remembers about you? This can\'t be undone.',
  'No se ha podido guardar. Inténtalo de nuevo.': 'Couldn\'t save. Please try again.',
  'Instrucciones avanzadas': 'Advanced instructions',
  'Instrucciones para Brisel': 'Instructions for Brisel',
  'Opcional. Reglas que Brisel seguirá siempre. Por ejemplo: «Usa siempre el sistema métrico» o «Responde con una tabla cuando compares cosas».':
    'Optional. Rules Brisel will always follow. For example: “Always use metric units” or “Answer with a table when comparing things”.',
  'Escribe aquí tus reglas…': 'Write your rules here…',
  // «Creatividad: <span>{palabra}</span>»
  'Creatividad:': 'Creativity:',
  'precisa': 'precise',
  'equilibrada': 'balanced',
  'muy creativa': 'very creative',
  'Baja para respuestas precisas, alta para ideas y textos creativos.': 'Low for precise answers, high for ideas and creative writing.',
  'Memoria de la conversación': 'Chat memory',
  'Corta (equipos con poca RAM)': 'Short (computers with little RAM)',
  'Normal': 'Normal',
  'Larga': 'Long',
  'Muy larga (16 GB de RAM o más)': 'Very long (16 GB of RAM or more)',
  'Razonar antes de responder en modo Privado (respuestas más pensadas, pero mucho más lentas sin tarjeta gráfica)':
    'Reason before answering in Private mode (more thoughtful answers, but much slower without a graphics card)',
  'Mostrar el razonamiento de los modelos que piensan antes de responder': 'Show the reasoning of models that think before answering',
  'Idioma': 'Language',
  'Apariencia': 'Appearance',
  'Automática': 'Automatic',
  'Clara': 'Light',
  'Oscura': 'Dark',
  'versión web': 'web version',
  'Guardar mis conversaciones en mi cuenta para verlas en todos mis dispositivos (cifradas; las del modo Privado nunca salen de tu equipo)':
    'Save my chats to my account to see them on all my devices (encrypted; Private mode chats never leave your computer)',
  'Borrar mi historial de la nube': 'Delete my cloud history',
  '¿Borrar de la nube todas tus conversaciones guardadas? Seguirán en este dispositivo, pero desaparecerán de los demás. No se puede deshacer.':
    'Delete all your saved chats from the cloud? They\'ll stay on this device but disappear from the others. This can\'t be undone.',
  'Historial borrado de la nube. La sincronización queda desactivada en este equipo.': 'History deleted from the cloud. Sync is now off on this computer.',
  'No se pudo borrar. Inténtalo de nuevo.': 'Couldn\'t delete. Please try again.',
  'Historial borrado de la nube, pero no se ha podido apagar la sincronización: el almacenamiento está lleno.': 'History deleted from the cloud, but sync couldn\'t be turned off: storage is full.',
  'Esta conversación no se ha guardado en tu cuenta.': 'This chat hasn\'t been saved to your account.',
  'Es demasiado grande para subirla.': 'It\'s too large to upload.',
  'Borrar todas las conversaciones': 'Delete all chats',
  '¿Borrar todas tus conversaciones? Se borrarán también de tu cuenta y de tus otros dispositivos. No se puede deshacer.':
    'Delete all your chats? They\'ll also be deleted from your account and your other devices. This can\'t be undone.',
  '¿Borrar todas las conversaciones de este equipo? No se puede deshacer.': 'Delete all chats on this computer? This can\'t be undone.',
};

// Anuncios bajo las respuestas y su explicación.
const ANUNCIOS = {
  'Patrocinado': 'Sponsored',
  'Anuncio': 'Ad',
  '¿Por qué este anuncio?': 'Why this ad?',
  'Ocultar anuncio': 'Hide ad',
  'Código:': 'Code:',
  'Saber más': 'Learn more',
  'Se elige solo por el tema de tu pregunta de ahora. No usamos tu historial, tu perfil ni cookies para elegirlo.':
    'It\'s chosen only by the topic of your current question. We don\'t use your history, your profile or cookies to choose it.',
  'El anunciante no ve tu conversación ni recibe ningún dato tuyo: solo sabe cuántas veces se ha mostrado y cuántas se ha pulsado.':
    'The advertiser doesn\'t see your chat or get any of your data: it only knows how many times the ad was shown and clicked.',
  'Los anuncios nunca cambian lo que responde Brisel. Siempre van aparte, debajo, y marcados como «Patrocinado».':
    'Ads never change what Brisel answers. They always go separately, below, and marked “Sponsored”.',
  'No mostramos anuncios en temas delicados como salud, dinero personal, política o menores.':
    'We don\'t show ads on sensitive topics such as health, personal finance, politics or minors.',
  'Sin anuncios y menos mensajes': 'No ads, fewer messages',
  'Quitar anuncios': 'Remove ads',
  'Puedes quitarlos con un plan de pago.': 'You can remove them with a paid plan.',
  'Con un plan de pago no hay anuncios.': 'Paid plans have no ads.',
  'Listo: sin anuncios. Puedes cambiarlo en Tu cuenta': 'Done: no ads. You can change this in Your account',
};

// Exportar: menú de guardar, imprimir y copiar; Word y PDF de los documentos.
const EXPORTAR = {
  'No hay nada que guardar todavía': 'Nothing to save yet',
  'Guardar como texto (.md)': 'Save as text (.md)',
  'Para abrir en cualquier editor': 'To open in any editor',
  'Imprimir o guardar como PDF': 'Print or save as PDF',
  'Con el formato de la conversación': 'With the conversation\'s formatting',
  'Copiar toda la conversación': 'Copy the whole conversation',
};

// Voz: dictado, leer en voz alta e instalar la app.
const VOZ = {
  'Permite el micrófono en el navegador para dictar.': 'Allow the microphone in your browser to dictate.',
  'No se ha podido usar el micrófono.': 'The microphone couldn\'t be used.',
  'Instalar Brisel en el móvil': 'Install Brisel on your phone',
  'Instalar Brisel como app': 'Install Brisel as an app',
  'Brisel instalado. Ya lo tienes en tu pantalla de inicio': 'Brisel installed. It\'s now on your home screen',
  'Tendrás el icono en la pantalla de inicio y se abrirá a pantalla completa, como cualquier app.':
    'You\'ll have the icon on your home screen and it will open full screen, like any app.',
  'Abre esta página en': 'Open this page in',
  'Pulsa el botón': 'Tap',
  '(abajo en el iPhone, arriba en el iPad).': '(at the bottom on iPhone, at the top on iPad).',
  'Elige': 'Choose',
  'Añadir a pantalla de inicio': 'Add to Home Screen',
  'y pulsa': 'and tap',
  'Entendido': 'Got it',
};

// Compartir una conversación con un enlace y abrir las compartidas.
const COMPARTIR = {
  'Compartir la conversación con un enlace': 'Share the chat with a link',
  'Crea un enlace para enseñarla a quien quieras. Cualquiera que lo tenga podrá leerla; no incluye archivos adjuntos ni imágenes. Puedes dejar de compartirla cuando quieras.':
    'Create a link to show it to anyone you like. Anyone who has it can read it; it doesn\'t include attachments or images. You can stop sharing it whenever you want.',
  'Esta conversación tiene mensajes del modo Privado: al compartirla, ese texto se subirá a brisel.app.':
    'This chat has messages from Private mode: sharing it uploads that text to brisel.app.',
  'Enlace de la conversación': 'Link to the chat',
  'Más…': 'More…',
  'Dejar de compartir': 'Stop sharing',
  'Crear enlace': 'Create link',
  'Actualizar enlace': 'Update link',
  'Enlace al día': 'Link up to date',
  'El enlace muestra la conversación hasta que la compartiste. Actualízalo para incluir los mensajes nuevos.':
    'The link shows the conversation up to when you shared it. Update it to include the new messages.',
  'Enlace copiado': 'Link copied',
  'Enlace listo: cópialo desde aquí': 'Link ready: copy it from here',
  'No se ha podido crear el enlace. Inténtalo de nuevo.': 'Couldn\'t create the link. Try again.',
  'No se ha podido. Inténtalo de nuevo.': 'That didn\'t work. Try again.',
  'El enlace ya no funciona': 'The link no longer works',
  'Esta conversación está compartida con un enlace. ¿Quitar también el enlace? Si no lo quitas, quien lo tenga podrá seguir leyéndola y ya no podrás quitarlo.':
    'This chat is shared with a link. Remove the link too? If you don\'t, anyone who has it can keep reading it and you won\'t be able to remove it later.',
  'No se ha podido quitar el enlace, así que la conversación no se ha borrado. Inténtalo de nuevo.':
    'Couldn\'t remove the link, so the chat hasn\'t been deleted. Try again.',
  'Algunas de tus conversaciones están compartidas con un enlace. ¿Quitar también los enlaces? Si no los quitas, quien los tenga podrá seguir leyéndolas y ya no podrás quitarlos.':
    'Some of your conversations are shared with a link. Remove the links too? If you don\'t, anyone who has them can keep reading them and you won\'t be able to remove them later.',
  'No se han podido quitar todos los enlaces, así que no se ha borrado nada. Inténtalo de nuevo.':
    'Not all the links could be removed, so nothing has been deleted. Try again.',
  'No se ha podido abrir la conversación compartida': 'Couldn\'t open the shared chat',
  'Puedes seguir la conversación desde aquí': 'You can carry on from here',
  // Lo que contesta la nube al compartir o al abrir una compartida.
  'Esta conversación ya no está compartida.': 'This chat is no longer shared.',
  'Ese enlace ya no existe.': 'That link no longer exists.',
  'No puedes cambiar este enlace.': 'You can\'t change this link.',
  'No hay nada que compartir.': 'There\'s nothing to share.',
};

// Listas y recordatorios.
const LISTAS = {
  'La compra, tareas, el equipaje… Pídele a Brisel «hazme la lista de la compra para…» y guárdala aquí, o crea una tú.':
    'Shopping, tasks, packing… Ask Brisel “make me a shopping list for…” and save it here, or create one yourself.',
  '· compartida': '· shared',
  'Abrir': 'Open',
  'Nueva lista': 'New list',
  'Todavía no tienes listas.': 'No lists yet.',
  'Título': 'Title',
  'Añadir algo': 'Add an item',
  'Compartir con un enlace': 'Share with a link',
  'Quien tenga el enlace puede marcar y añadir': 'People with the link can tick and add items',
  'Enlace': 'Link',
  'Borrar lista': 'Delete list',
  '¿Borrar esta lista? No se puede deshacer.': 'Delete this list? It can\'t be undone.',
  'Brisel te manda un correo a la hora que elijas. También puedes pedirlo en el chat: «recuérdame pagar el alquiler el día 1 de cada mes».':
    'Brisel emails you at the time you choose. You can also ask in the chat: “remind me to pay the rent on the 1st of every month”.',
  'Todavía no tienes recordatorios.': 'You don’t have any reminders yet.',
  'Nuevo recordatorio': 'New reminder',
  'Por ejemplo: Llamar al dentista': 'E.g. Call the dentist',
  'Fecha y hora': 'Date and time',
  'Repetir': 'Repeat',
  'Una vez': 'Once',
  'Cada día': 'Every day',
  'Cada semana': 'Every week',
  'Cada mes': 'Every month',
  'Cada año': 'Every year',
  'Recordatorio guardado': 'Reminder saved',
  'Sin conexión. El recordatorio no se ha guardado.': 'No connection. The reminder was not saved.',
  'Sin conexión.': 'No connection.',
};

// Tienda: planes, packs, códigos regalo, invitaciones y facturas.
const TIENDA = {
  'Tu plan actual': 'Your current plan',
  'Incluido': 'Included',
  'Próximamente': 'Coming soon',
  'Mensual': 'Monthly',
  'Anual': 'Yearly',
  '/mes': '/month',
  'Solo mensual': 'Monthly only',
  'Has llegado al límite de tu plan. Con un plan de pago tendrás más mensajes y el modelo más inteligente.':
    'You\'ve reached your plan\'s limit. With a paid plan you get more messages and the smartest model.',
  'Más mensajes y el modelo más inteligente. Puedes cancelar cuando quieras.': 'More messages and the smartest model. Cancel anytime.',
  '¿Solo necesitas unos pocos más?': 'Only need a few more?',
  'Compra mensajes sueltos': 'Buy single messages',
  ', sin suscripción.': ', no subscription.',
  'El modo Privado es siempre gratis e ilimitado. Pagos seguros con Stripe.': 'Private mode is always free and unlimited. Secure payments with Stripe.',
  'Abriendo el pago…': 'Opening the payment…',
  'Completa el pago en el navegador': 'Complete the payment in your browser',
  'No se pudo iniciar el pago': 'Couldn\'t start the payment',
  'Reintentar': 'Try again',
  'Tu navegador no ha abierto la página.': 'Your browser didn\'t open the page.',
  '¿No ves la página de pago?': 'Can\'t see the payment page?',
  'Abrir la página de pago': 'Open the payment page',
  'Abre la página': 'Open the page',
  'Abrir tu suscripción': 'Open your subscription',
  'No disponible': 'Not available',
  'Para cuando se te acaben los del día. No caducan y se usan solos, sin cambiar de plan.':
    'For when you run out of today\'s. They never expire and are used automatically, without changing plan.',
  '¿Cuántos mensajes quieres?': 'How many messages do you want?',
  'Pagar': 'Pay',
  'La compra de mensajes todavía no está disponible': 'Buying messages isn\'t available yet',
  'Si te han dado un código de regalo o promocional, escríbelo aquí.': 'If you\'ve been given a gift or promo code, enter it here.',
  'Código': 'Code',
  'REGALO-2026': 'GIFT-2026',
  'Canjear': 'Redeem',
  'Escribe el código.': 'Enter the code.',
  'No se pudo canjear': 'Couldn\'t redeem the code',
  'No se pudo cargar tu enlace.': 'Couldn\'t load your link.',
  'Compartir…': 'Share…',
  'Te invito a Brisel, una IA potente en la nube y privada en tu ordenador:': 'Join me on Brisel, a powerful AI in the cloud and private on your computer:',
  'Cada pago genera su factura. Si la necesitas con los datos de tu empresa o como autónomo, pídela con tus datos fiscales.':
    'Every payment comes with its invoice. If you need it with your company or freelance details, request it with your tax details.',
  'Factura en preparación': 'Invoice being prepared',
  '· Devuelto': '· Refunded',
  'Descargar factura': 'Download invoice',
  'Factura con mis datos': 'Invoice with my details',
  'Nombre o razón social': 'Name or company name',
  'NIF o CIF': 'Tax ID',
  'Dirección fiscal completa': 'Full billing address',
  'Emitir factura completa': 'Issue full invoice',
  'Factura completa emitida': 'Full invoice issued',
  'No se pudieron cargar tus facturas.': 'Couldn\'t load your invoices.',
  'Todavía no tienes pagos.': 'You have no payments yet.',
  'No se pudo conectar.': 'Couldn\'t connect.',
  'No se pudo conectar. Inténtalo de nuevo.': 'Couldn\'t connect. Please try again.',
  'Todavía no vemos el pago. Si lo has completado, aparecerá en unos minutos.':
    'We can\'t see the payment yet. If you completed it, it will show up in a few minutes.',
};

// Lo que llega de la nube y del lanzador y la página enseña tal cual: líneas de estado, avisos de
// la respuesta, fallos, nombres de plan y modelos de la nube.
const DE_FUERA = {
  'Buscando en internet…': 'Searching the web…',
  'Leyendo los resultados…': 'Reading the results…',
  'La respuesta se ha cortado por ser muy larga. Pide que continúe.': 'The answer was cut off for being too long. Ask it to continue.',
  'La respuesta se ha cortado por longitud.': 'The answer was cut off for length.',
  'Has usado tus mensajes de prueba. Crea tu cuenta gratis para seguir.': 'You\'ve used your trial messages. Create your free account to keep going.',
  'Has llegado al límite de mensajes de hoy de tu plan.': 'You\'ve reached your plan\'s message limit for today.',
  'Necesitas una cuenta de Brisel para esto.': 'You need a Brisel account for this.',
  'Tu plan no permite quitar los anuncios así.': 'Your plan doesn\'t let you remove ads this way.',
  'Preferencia no válida.': 'Invalid preference.',
  'Escribe un nombre.': 'Type a name.',
  'Escribe BORRAR para confirmar.': 'Type DELETE to confirm.',
  'Confirmación incorrecta': 'Wrong confirmation',
  'Gratis': 'Free',
  'Plan Gratis': 'Free plan',
  'Rápido y equilibrado': 'Fast and balanced',
  'Piensa antes de contestar': 'Thinks before answering',
  'El motor de IA no está en marcha.': 'The AI engine isn\'t running.',
  'No hay conexión con Brisel. Comprueba tu internet.': 'No connection to Brisel. Check your internet.',
  'Brisel no ha podido iniciar la conexión. Inténtalo más tarde.': 'Brisel couldn\'t start the connection. Try again later.',
};

// Panel de desarrolladores: claves, saldo, precios, uso y movimientos.
const DESARROLLADORES = {
  'Brisel para desarrolladores · Widget y API': 'Brisel for developers · Widget and API',
  'desarrolladores': 'developers',
  'Documentación': 'Documentation',
  'documentación': 'documentation',
  'Abrir Brisel': 'Open Brisel',
  'Brisel en tu web o tu app': 'Brisel on your website or your app',
  'Pon un asistente con IA en tu web con una línea de código, o usa la API desde tu servidor. Entra con tu cuenta de Brisel para crear tus claves; te regalamos saldo para probar.':
    'Put an AI assistant on your website with one line of code, or use the API from your server. Sign in with your Brisel account to create your keys; we give you some balance to try it.',
  'Iniciar sesión': 'Sign in',
  'El acceso para desarrolladores no está abierto ahora mismo.': 'Developer access isn\'t open right now.',
  'Saldo': 'Balance',
  'Solo pagas lo que usas: cada respuesta descuenta su coste del saldo, que no caduca.':
    'You only pay for what you use: each answer takes its cost from the balance, which never expires.',
  'Importe (€)': 'Amount (€)',
  'Recargar': 'Top up',
  'Precios': 'Prices',
  'Modelo': 'Model',
  'Entrada': 'Input',
  'Salida': 'Output',
  'Por millón de tokens, IVA incluido. Un mensaje corto con su respuesta usa unos 1.000–2.000 tokens.':
    'Per million tokens, VAT included. A short message with its answer uses about 1,000–2,000 tokens.',
  'Últimos 30 días': 'Last 30 days',
  'Panel de desarrolladores': 'Developer panel',
  'Sin movimientos.': 'No transactions.',
  'Tus claves': 'Your keys',
  '+ Widget para tu web': '+ Widget for your website',
  '+ Clave de API': '+ API key',
  'un chat flotante en tu web, sin programar.': 'a floating chat on your website, no coding.',
  'para usar Brisel desde tu servidor o tu app.': 'to use Brisel from your server or your app.',
  'Movimientos': 'Transactions',
  'Fecha': 'Date',
  'Concepto': 'Description',
  'Importe': 'Amount',
  'Nombre (solo para ti)': 'Name (only for you)',
  'Web de la tienda': 'Shop website',
  'Dominios donde lo pondrás': 'Domains where you\'ll put it',
  'mitienda.es, www.mitienda.es': 'myshop.com, www.myshop.com',
  'Solo funcionará en estas webs. Para probar en tu ordenador puedes añadir localhost:8080.':
    'It will only work on these websites. To try it on your computer you can add localhost:8080.',
  'Nombre del asistente': 'Assistant name',
  'Asistente de Mi Tienda': 'My Shop Assistant',
  'Color': 'Colour',
  'Saludo': 'Greeting',
  '¡Hola! ¿En qué puedo ayudarte?': 'Hi! How can I help you?',
  'Eres el asistente de Mi Tienda, una tienda online de café. Responde sobre nuestros productos, envíos y devoluciones. Los envíos tardan 2-3 días y son gratis desde 30 €. Las devoluciones se aceptan durante 14 días. Para otras dudas: hola@mitienda.es':
    'You are the assistant of My Shop, an online coffee shop. Answer about our products, shipping and returns. Shipping takes 2-3 days and is free from €30. Returns are accepted for 14 days. For anything else: hello@myshop.com',
  'Instrucciones fijas (opcional)': 'Fixed instructions (optional)',
  'Quién es, de qué habla y qué datos necesita saber. Cuanto más concreto, mejor responde.':
    'Who it is, what it talks about and what it needs to know. The more specific, the better it answers.',
  'Máximo de mensajes al día': 'Maximum messages per day',
  '0 = sin límite. Útil para controlar el gasto.': '0 = no limit. Useful to keep spending under control.',
  'Tu sesión ha caducado.': 'Your session has expired.',
  'Inicia sesión': 'Sign in',
  'en otra pestaña y vuelve a intentarlo: lo escrito sigue aquí.': 'in another tab and try again: what you typed is still here.',
  'Tu sesión ha caducado. Inicia sesión de nuevo.': 'Your session has expired. Sign in again.',
  'Pon el widget en tu web': 'Put the widget on your website',
  'Pega este código justo antes de </body> en las páginas donde quieras el chat:':
    'Paste this code just before </body> on the pages where you want the chat:',
  'Funciona en': 'Works on',
  '. En WordPress, Shopify o Wix, pégalo en la sección de «código personalizado» o «scripts del pie». Opcional:':
    '. On WordPress, Shopify or Wix, paste it in the “custom code” or “footer scripts” section. Optional:',
  'pone una etiqueta junto al botón y': 'puts a label next to the button and',
  'lo cambia de lado.': 'moves it to the other side.',
  'Hecho': 'Done',
  'Tu clave secreta': 'Your secret key',
  'Cópiala ahora: no la volverás a ver.': 'Copy it now: you won\'t see it again.',
  'Guárdala en tu servidor (nunca en el código de una web o una app que vea el público).':
    'Keep it on your server (never in the code of a website or an app that the public can see).',
  'Ejemplo:': 'Example:',
  'Más ejemplos en la': 'More examples in the',
  'Hay un campo demasiado largo.': 'A field is too long.',
  'Ponle un nombre.': 'Give it a name.',
  'El máximo de mensajes al día debe ser un número entero.': 'The maximum messages per day must be a whole number.',
  'Selecciónalo y cópialo a mano': 'Select it and copy it by hand',
  'Nuevo widget': 'New widget',
  'Nueva clave de API': 'New API key',
  'Editar widget': 'Edit widget',
  'Editar clave de API': 'Edit API key',
  'Guardado': 'Saved',
  'En pausa': 'Paused',
  'Activada': 'Activated',
  'Borrada': 'Deleted',
  '¡Gracias! El saldo se sumará en unos segundos': 'Thank you! The balance will be added in a few seconds',
  'Recarga mínima:': 'Minimum top-up:',
  '. Pago seguro con Stripe y factura por correo. El saldo no caduca.': '. Secure payment with Stripe and invoice by email. The balance never expires.',
  'Las recargas con tarjeta se abrirán pronto.': 'Card top-ups will open soon.',
  'Aún no hay uso.': 'No usage yet.',
  'respuestas ·': 'answers ·',
  'Aún no tienes claves. Empieza por un widget: en dos minutos tienes un asistente en tu web.':
    'You don\'t have any keys yet. Start with a widget: in two minutes you\'ll have an assistant on your website.',
  'Activa': 'Active',
  '· último uso:': '· last used:',
  '· máx.': '· max.',
  '/día': '/day',
  'Ver el código': 'See the code',
  'Pausar': 'Pause',
  'Activar': 'Activate',
  'Inicia sesión para usar el panel.': 'Sign in to use the panel.',
  'Algo ha fallado. Inténtalo de nuevo.': 'Something went wrong. Please try again.',
};

// Un Map: buscar "constructor" u otro nombre de Object no da nada que no esté aquí.
export const D = new Map([BASE, CUENTA, LISTA, MODELOS, INICIO, ADJUNTOS, HILO, ASISTENTES, PORTADA, AJUSTES, ANUNCIOS, EXPORTAR, VOZ, COMPARTIR, LISTAS, TIENDA, DESARROLLADORES, DE_FUERA].flatMap((grupo) => Object.entries(grupo)));

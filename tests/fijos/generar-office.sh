#!/usr/bin/env bash
# Escribe con LibreOffice (sin cabeza) los documentos reales de las pruebas de adjuntos:
# texto.docx, hoja.xlsx y diapositivas.pptx, a partir de los originales planos de aquí abajo.
# Se ejecutó una vez y sus resultados están en el repositorio; no hace falta para las pruebas.
# Necesita libreoffice-writer, libreoffice-calc y libreoffice-impress.
set -euo pipefail
destino="$(cd "$(dirname "$0")" && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
NS='xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
  xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
  xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
  xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
  xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
  xmlns:presentation="urn:oasis:names:tc:opendocument:xmlns:presentation:1.0"
  xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
  xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
  xmlns:of="urn:oasis:names:tc:opendocument:xmlns:of:1.2"
  office:version="1.3"'

# Carreras partidas por formato, tabuladores con topes propios, saltos de línea, párrafos
# vacíos seguidos, una tabla y los cinco caracteres que el XML escapa.
cat > "$tmp/texto.fodt" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<office:document $NS office:mimetype="application/vnd.oasis.opendocument.text">
 <office:automatic-styles>
  <style:style style:name="N" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>
  <style:style style:name="C" style:family="text"><style:text-properties fo:font-style="italic"/></style:style>
  <style:style style:name="T" style:family="paragraph"><style:paragraph-properties><style:tab-stops><style:tab-stop style:position="4cm"/><style:tab-stop style:position="8cm"/></style:tab-stops></style:paragraph-properties></style:style>
 </office:automatic-styles>
 <office:body><office:text>
  <text:h text:outline-level="1">Informe trimestral</text:h>
  <text:p>Las ventas <text:span text:style-name="N">subieron</text:span> un 12 % en <text:span text:style-name="C">marzo</text:span>.</text:p>
  <text:p text:style-name="T">Producto<text:tab/>Unidades<text:tab/>Precio</text:p>
  <text:p>Primera línea<text:line-break/>Segunda línea</text:p>
  <text:p/>
  <text:p/>
  <text:p/>
  <table:table table:name="Tabla1">
   <table:table-column table:number-columns-repeated="2"/>
   <table:table-row><table:table-cell office:value-type="string"><text:p>Norte</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>1.200</text:p></table:table-cell></table:table-row>
   <table:table-row><table:table-cell office:value-type="string"><text:p>Sur</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>950</text:p></table:table-cell></table:table-row>
  </table:table>
  <text:p>Signos: 5 &lt; 7 &amp; 8 &gt; 3, "comillas" y 'apóstrofo'; ñandú, acción.</text:p>
 </office:text></office:body>
</office:document>
EOF

# Dos hojas (la segunda con "&" en el nombre), cadenas compartidas repetidas, números, una
# fórmula, una fila vacía, una celda vacía en medio y una celda con dos párrafos.
cat > "$tmp/hoja.fods" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<office:document $NS office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
 <office:body><office:spreadsheet>
  <table:table table:name="Ventas">
   <table:table-row><table:table-cell office:value-type="string"><text:p>Producto</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>Unidades</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>Precio</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>Total</text:p></table:table-cell></table:table-row>
   <table:table-row><table:table-cell office:value-type="string"><text:p>Manzanas</text:p></table:table-cell><table:table-cell office:value-type="float" office:value="12"><text:p>12</text:p></table:table-cell><table:table-cell office:value-type="float" office:value="0.5"><text:p>0,5</text:p></table:table-cell><table:table-cell table:formula="of:=[.B2]*[.C2]" office:value-type="float" office:value="6"><text:p>6</text:p></table:table-cell></table:table-row>
   <table:table-row><table:table-cell table:number-columns-repeated="4"/></table:table-row>
   <table:table-row><table:table-cell office:value-type="string"><text:p>Peras</text:p></table:table-cell><table:table-cell/><table:table-cell office:value-type="float" office:value="1.25"><text:p>1,25</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>Manzanas</text:p></table:table-cell></table:table-row>
  </table:table>
  <table:table table:name="Notas &amp; ideas">
   <table:table-row><table:table-cell office:value-type="string"><text:p>Comprar &lt;más&gt; "fruta" &amp; verdura</text:p></table:table-cell></table:table-row>
   <table:table-row><table:table-cell office:value-type="string"><text:p>Línea uno</text:p><text:p>Línea dos</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>Otra <text:span>celda</text:span> partida</text:p></table:table-cell></table:table-row>
  </table:table>
 </office:spreadsheet></office:body>
</office:document>
EOF

# Tres diapositivas: formato partido, un salto de línea dentro de un párrafo, un párrafo vacío.
cat > "$tmp/diapositivas.fodp" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<office:document $NS office:mimetype="application/vnd.oasis.opendocument.presentation">
 <office:automatic-styles>
  <style:style style:name="N" style:family="text"><style:text-properties fo:font-weight="bold"/></style:style>
 </office:automatic-styles>
 <office:body><office:presentation>
  <draw:page draw:name="p1">
   <draw:frame svg:x="2cm" svg:y="1cm" svg:width="24cm" svg:height="3cm"><draw:text-box><text:p>Plan de 2025</text:p></draw:text-box></draw:frame>
   <draw:frame svg:x="2cm" svg:y="5cm" svg:width="24cm" svg:height="10cm"><draw:text-box><text:p>Crecer un <text:span text:style-name="N">20 %</text:span></text:p><text:p>Abrir en Valencia &amp; Sevilla</text:p></draw:text-box></draw:frame>
  </draw:page>
  <draw:page draw:name="p2">
   <draw:frame svg:x="2cm" svg:y="1cm" svg:width="24cm" svg:height="3cm"><draw:text-box><text:p>Presupuesto</text:p></draw:text-box></draw:frame>
   <draw:frame svg:x="2cm" svg:y="5cm" svg:width="24cm" svg:height="10cm"><draw:text-box><text:p>Primera parte<text:line-break/>segunda parte</text:p><text:p/></draw:text-box></draw:frame>
  </draw:page>
  <draw:page draw:name="p3">
   <draw:frame svg:x="2cm" svg:y="1cm" svg:width="24cm" svg:height="3cm"><draw:text-box><text:p>Gracias</text:p></draw:text-box></draw:frame>
  </draw:page>
 </office:presentation></office:body>
</office:document>
EOF

cd "$tmp"
perfil="-env:UserInstallation=file://$tmp/perfil"
soffice --headless "$perfil" --convert-to docx --outdir "$destino" texto.fodt
soffice --headless "$perfil" --convert-to xlsx --outdir "$destino" hoja.fods
soffice --headless "$perfil" --convert-to pptx --outdir "$destino" diapositivas.fodp

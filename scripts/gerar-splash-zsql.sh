#!/usr/bin/env bash
# Desenha a imagem de abertura do zSQL (700x467) com o ImageMagick.
# Os itens e o nome do aplicativo são escritos pela janela por cima: ficam de fora.
# Uso: scripts/gerar-splash-zsql.sh [saida.png]
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
saida="${1:-$raiz/sqlshell/imagens/zFrmSQLSplash.png}"
fontes=/usr/share/fonts/truetype/dejavu

a=(-size 700x467 "gradient:#0b2545-#13678a")
# Círculos claros de fundo.
a+=(\( -size 700x467 xc:none -fill "#ffffff12" -draw "circle 120,520 120,180"
       -draw "circle 640,-40 640,200" -draw "circle 330,470 330,380" \) -composite)
# Painel dos módulos e faixa do nome do aplicativo.
a+=(-stroke none -fill "#00000040" -draw "roundrectangle 420,40 680,378 14,14")
a+=(-fill "#ffffff30" -draw "rectangle 436,76 664,77")
a+=(-fill "#0000005a" -draw "rectangle 0,392 700,467" -fill "#f4a259" -draw "rectangle 0,392 700,395")
# Cilindro de banco de dados: três discos empilhados, de baixo para cima.
x=52; w=104; h=44; rx=$((w / 2)); ry=14
for i in 2 1 0; do
  topo=$((60 + i * h))
  a+=(-fill "#8ecae6" -stroke "#0b2545" -strokewidth 3
      -draw "rectangle $x,$topo $((x + w)),$((topo + h))"
      -draw "ellipse $((x + rx)),$((topo + h)) $rx,$ry 0,180"
      -stroke none -draw "rectangle $((x + 2)),$((topo + 2)) $((x + w - 2)),$((topo + h))"
      -stroke "#0b2545" -draw "ellipse $((x + rx)),$topo $rx,$ry 0,360")
done
a+=(-stroke none -fill "#0b2545" -font "$fontes/DejaVuSansMono-Bold.ttf" -pointsize 28 -annotate +79+138 "SQL")
a+=(-fill white -font "$fontes/DejaVuSans-Bold.ttf" -pointsize 58 -annotate +40+268 "Malvero")
a+=(-fill "#f4a259" -pointsize 34 -annotate +44+316 "zSQL")
a+=(-fill "#cfe3ef" -font "$fontes/DejaVuSans.ttf" -pointsize 14 -annotate +44+348 "Gestão empresarial sobre Firebird")
a+=(-fill "#cfe3ef" -pointsize 12 -annotate +436+66 "MÓDULOS DO ERP")
a+=(-fill "#9fb8c8" -pointsize 11 -gravity southeast -annotate +16+10 "© Malvero Sistemas")

convert "${a[@]}" -strip "PNG24:$saida"
echo "$saida"

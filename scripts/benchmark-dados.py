#!/usr/bin/env python3
# Cargas dos benchmarks (scripts/benchmark-*.sh), sempre iguais (sementes fixas).
# Uso: benchmark-dados.py PASTA CARGA [ESCALA]   (arvore, backup, pequenos, pastas; ESCALA multiplica)
import os, random, sys
trabalho, carga = sys.argv[1], sys.argv[2]
escala = float(sys.argv[3]) if len(sys.argv) > 3 else 1.0
r = random.Random(20240328)
palavras = ("cliente pedido produto estoque nota fiscal valor total data cidade estado "
            "vendedor comissao parcela boleto banco agencia conta saldo").split()
def texto(n):
    partes, t = [], 0
    while t < n:
        l = " ".join(r.choice(palavras) for _ in range(r.randint(4, 12))) + " %d;%0.2f\n" % (
            r.randint(1, 99999), r.random() * 1000)
        partes.append(l); t += len(l)
    return "".join(partes)[:n].encode()
def gravar(caminho, dados):
    os.makedirs(os.path.dirname(caminho), exist_ok=True)
    with open(caminho, "wb") as f:
        f.write(dados)
base = texto(1 << 20)
def registros(n):
    # Como um backup de banco: registros que se repetem com deslocamentos.
    out, k = [], 0
    while sum(len(x) for x in out) < n:
        out.append(base[k:] + base[:k]); k = (k + 4099) % len(base)
    return b"".join(out)[:n]
if carga == "arvore":
    raiz = os.path.join(trabalho, "arvore")
    n = int(2000 * escala)
    for i in range(n):
        pasta = os.path.join(raiz, "sistema" if i % 3 else "usuario", "p%02d" % (i % 50))
        tipo = i % 10
        if tipo < 6:
            dados = texto(r.randint(500, 60000))            # fontes, relatórios, configurações
        elif tipo < 9:
            dados = os.urandom(r.randint(2000, 120000))     # imagens, executáveis já comprimidos
        else:
            dados = registros(r.randint(100000, 400000))    # tabelas, logs
        gravar(os.path.join(pasta, "arq%05d.%s" % (i, ("txt", "bin", "dat")[min(tipo // 3, 2)])), dados)
    for k in range(4):                                      # alguns grandes: bancos e anexos
        gravar(os.path.join(raiz, "bancos", "base%d.fdb" % k), registros(int(12e6 * escala)))
    gravar(os.path.join(raiz, "bancos", "anexos.bin"), os.urandom(int(8e6 * escala)))
elif carga == "backup":
    caminho = os.path.join(trabalho, "backup", "erp.fbk")
    os.makedirs(os.path.dirname(caminho), exist_ok=True)
    total = int((512 << 20) * escala)
    with open(caminho, "wb") as f:
        escrito = 0
        while escrito < total:
            # Metade comprimível: um trecho de registros, um trecho aleatório.
            f.write(registros(1 << 20)[: (1 << 19)]); f.write(os.urandom(1 << 19)); escrito += 1 << 20
elif carga == "pequenos":
    raiz = os.path.join(trabalho, "pequenos")
    for i in range(int(50000 * escala)):
        gravar(os.path.join(raiz, "p%03d" % (i % 500), "a%06d.txt" % i), texto(r.randint(50, 4000)))
elif carga == "pastas":
    # Uma pasta por arquivo (anexos guardados um por pasta): 50.000 × a escala, em 500 grupos.
    raiz = os.path.join(trabalho, "pastas")
    for i in range(int(50000 * escala)):
        gravar(os.path.join(raiz, "g%03d" % (i % 500), "d%06d" % i, "a.txt"), texto(r.randint(50, 4000)))

#include "backup/envio/zEnderecoServidor.h"

TzEnderecoServidor SepararHostPorta(const QString &_ATexto, int _APortaPadrao)
{
    const qsizetype p = _ATexto.indexOf(QLatin1Char(':'));
    TzEnderecoServidor r;
    r.Host = (p < 0 ? _ATexto : _ATexto.left(p)).trimmed();
    r.Porta = _APortaPadrao;
    if (p >= 0) {
        bool ok = false;
        const int porta = _ATexto.mid(p + 1).trimmed().toInt(&ok, 10);
        // Uma porta fora da faixa viraria outra porta ao ser truncada: fica a padrão.
        if (ok && porta > 0 && porta <= 65535)
            r.Porta = porta;
    }
    return r;
}

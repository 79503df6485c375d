#include "backup/compactacao/zCompactadoNoLugar.h"

#include "platform/zArquivoSeguro.h"
#include "shared/zExcecao.h"

QString PorCompactadoNoLugar(const QString &_AFeito, const QString &_AFinal)
{
    try {
        zArquivoSeguro::PorNoLugar(_AFeito, _AFinal, zArquivoSeguro::TzAcesso::Compactado);
    } catch (const std::exception &e) {
        return MensagemDaExcecao(e);
    }
    return {};
}

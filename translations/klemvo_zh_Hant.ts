<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_Hant">
<context>
    <name>Klemvo</name>
    <message>
        <source>
…… 另有 %1$@ 个文件</source>
        <translation>
…… 另有 %1$@ 個檔案</translation>
    </message>
    <message>
        <source> · 裁剪 %1$@–%2$@</source>
        <translation> · 裁切 %1$@–%2$@</translation>
    </message>
    <message>
        <source> ↓%1$@%% · 预计节省 %2$@</source>
        <translation> ↓%1$@%% · 預計節省 %2$@</translation>
    </message>
    <message>
        <source>%1$@ → 实际 %2$@ · 实际节省 %3$@（%4$@%%）</source>
        <translation>%1$@ → 實際 %2$@ · 實際節省 %3$@（%4$@%%）</translation>
    </message>
    <message>
        <source>%1$@ 个压缩任务 · 原始 %2$@ → %3$@ · 已/预计节省 %4$@（%5$@%%）</source>
        <translation>%1$@ 個壓縮任務 · 原始 %2$@ → %3$@ · 已/預計節省 %4$@（%5$@%%）</translation>
    </message>
    <message>
        <source>%1$@ 个压缩任务 · 原始 %2$@ → 预计 %3$@ · 预计节省 %4$@（%5$@%%）</source>
        <translation>%1$@ 個壓縮任務 · 原始 %2$@ → 預計 %3$@ · 預計節省 %4$@（%5$@%%）</translation>
    </message>
    <message>
        <source>%1$@ 条字幕轨</source>
        <translation>%1$@ 條字幕軌</translation>
    </message>
    <message>
        <source>%1$@ 条翻译失败：%2$@</source>
        <translation>%1$@ 條翻譯失敗：%2$@</translation>
    </message>
    <message>
        <source>%1$@ 条音轨</source>
        <translation>%1$@ 條音軌</translation>
    </message>
    <message>
        <source>Hy-MT2 离线翻译</source>
        <translation>Hy-MT2 離線翻譯</translation>
    </message>
    <message>
        <source>Klemvo 不支持读取这个文件格式</source>
        <translation>Klemvo 不支援讀取這個檔案格式</translation>
    </message>
    <message>
        <source>Klemvo 无法处理选中的文件</source>
        <translation>Klemvo 無法處理選取的檔案</translation>
    </message>
    <message>
        <source>Linux 的系统中文黑体，屏幕观感最接近原生界面。不含韩文字形。</source>
        <translation>Linux 的系統中文黑體，螢幕觀感最接近原生介面。不含韓文字形。</translation>
    </message>
    <message>
        <source>ffmpeg 执行失败</source>
        <translation>ffmpeg 執行失敗</translation>
    </message>
    <message>
        <source>· %1$@：%2$@</source>
        <translation>· %1$@：%2$@</translation>
    </message>
    <message>
        <source>· 正在处理第 %1$@ 个：%2$@</source>
        <translation>· 正在處理第 %1$@ 個：%2$@</translation>
    </message>
    <message>
        <source>、</source>
        <translation>、</translation>
    </message>
    <message>
        <source>。产物在「%1$@」</source>
        <translation>。產出檔案在「%1$@」</translation>
    </message>
    <message>
        <source>「%1$@」%2$@。</source>
        <translation>「%1$@」%2$@。</translation>
    </message>
    <message>
        <source>「%1$@」%2$@里没有找到可导入的音视频文件。</source>
        <translation>「%1$@」%2$@裡沒有找到可匯入的影音檔案。</translation>
    </message>
    <message>
        <source>「%1$@」不在该服务商支持的语言列表里，请换一个目标语言或换一个服务商</source>
        <translation>「%1$@」不在該服務商支援的語言清單裡，請換一個目標語言或換一個服務商</translation>
    </message>
    <message>
        <source>一键再分句</source>
        <translation>一鍵再分句</translation>
    </message>
    <message>
        <source>一键合句</source>
        <translation>一鍵合句</translation>
    </message>
    <message>
        <source>不支持写出 .%1$@ 封装</source>
        <translation>不支援寫出 .%1$@ 封裝</translation>
    </message>
    <message>
        <source>不支持的目标封装：%1$@（可选 mp4、mov、mkv）</source>
        <translation>不支援的目標封裝：%1$@（可選 mp4、mov、mkv）</translation>
    </message>
    <message>
        <source>不是文件夹</source>
        <translation>不是資料夾</translation>
    </message>
    <message>
        <source>不是普通文件</source>
        <translation>不是普通檔案</translation>
    </message>
    <message>
        <source>不是本地文件</source>
        <translation>不是本機檔案</translation>
    </message>
    <message>
        <source>两者</source>
        <translation>兩者</translation>
    </message>
    <message>
        <source>中</source>
        <translation>中</translation>
    </message>
    <message>
        <source>丹麦语</source>
        <translation>丹麥語</translation>
    </message>
    <message>
        <source>交换原文译文</source>
        <translation>交換原文譯文</translation>
    </message>
    <message>
        <source>仅原文</source>
        <translation>僅原文</translation>
    </message>
    <message>
        <source>仅译文</source>
        <translation>僅譯文</translation>
    </message>
    <message>
        <source>保加利亚语</source>
        <translation>保加利亞語</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>儲存</translation>
    </message>
    <message>
        <source>全部</source>
        <translation>全部</translation>
    </message>
    <message>
        <source>全部替换</source>
        <translation>全部取代</translation>
    </message>
    <message>
        <source>关于 Klemvo</source>
        <translation>關於 Klemvo</translation>
    </message>
    <message>
        <source>内嵌字幕轨提取出来是空的，没有可用的字幕内容</source>
        <translation>內嵌字幕軌擷取出來是空的，沒有可用的字幕內容</translation>
    </message>
    <message>
        <source>内嵌文本</source>
        <translation>內嵌文字</translation>
    </message>
    <message>
        <source>内置思源黑体</source>
        <translation>內建思源黑體</translation>
    </message>
    <message>
        <source>再次分句</source>
        <translation>再次分句</translation>
    </message>
    <message>
        <source>写入导出文件失败</source>
        <translation>寫入匯出檔案失敗</translation>
    </message>
    <message>
        <source>分辨率将降低（%1$@p → %2$@p）</source>
        <translation>解析度將降低（%1$@p → %2$@p）</translation>
    </message>
    <message>
        <source>切换断句档位</source>
        <translation>切換斷句檔位</translation>
    </message>
    <message>
        <source>删除字幕</source>
        <translation>刪除字幕</translation>
    </message>
    <message>
        <source>剪辑</source>
        <translation>剪輯</translation>
    </message>
    <message>
        <source>剪辑 + 字幕烧录 → %1$@</source>
        <translation>剪輯 + 字幕燒錄 → %1$@</translation>
    </message>
    <message>
        <source>剪辑后没有保留任何片段，无法导出</source>
        <translation>剪輯後沒有保留任何片段，無法匯出</translation>
    </message>
    <message>
        <source>剪辑导出 → %1$@</source>
        <translation>剪輯匯出 → %1$@</translation>
    </message>
    <message>
        <source>包含子文件夹</source>
        <translation>包含子資料夾</translation>
    </message>
    <message>
        <source>匈牙利语</source>
        <translation>匈牙利語</translation>
    </message>
    <message>
        <source>单条超过 %1$@ 个字</source>
        <translation>單條超過 %1$@ 個字</translation>
    </message>
    <message>
        <source>单条过长</source>
        <translation>單條過長</translation>
    </message>
    <message>
        <source>压缩 → %1$@ · %2$@ · %3$@ kbps</source>
        <translation>壓縮 → %1$@ · %2$@ · %3$@ kbps</translation>
    </message>
    <message>
        <source>压缩后的文件没有比原文件小，已放弃这次输出</source>
        <translation>壓縮後的檔案沒有比原始檔案小，已放棄這次輸出</translation>
    </message>
    <message>
        <source>压缩比例需要在 %1$@%% 到 %2$@%% 之间</source>
        <translation>壓縮比例需要在 %1$@%% 到 %2$@%% 之間</translation>
    </message>
    <message>
        <source>原始</source>
        <translation>原始</translation>
    </message>
    <message>
        <source>原文</source>
        <translation>原文</translation>
    </message>
    <message>
        <source>原样</source>
        <translation>原樣</translation>
    </message>
    <message>
        <source>原样提取</source>
        <translation>原樣擷取</translation>
    </message>
    <message>
        <source>及其子文件夹</source>
        <translation>及其子資料夾</translation>
    </message>
    <message>
        <source>双语（原上译下）</source>
        <translation>雙語（原上譯下）</translation>
    </message>
    <message>
        <source>双语（译上原下）</source>
        <translation>雙語（譯上原下）</translation>
    </message>
    <message>
        <source>发现新版本 %1$@（当前版本 %2$@）。要打开下载页面吗？</source>
        <translation>發現新版本 %1$@（目前版本 %2$@）。要開啟下載頁面嗎？</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>只在选中文件夹时生效；关掉则只收文件夹根目录下的视频，不往子目录里找</source>
        <translation>只在選取資料夾時生效；關掉則只收資料夾根目錄下的影片，不往子目錄裡找</translation>
    </message>
    <message>
        <source>只改字形、不改惯用语：简繁字形照着换，用词维持原样。本机瞬时完成，不花钱。</source>
        <translation>只改字形、不改慣用語：簡繁字形照著換，用詞維持原樣。本機瞬時完成，不花錢。</translation>
    </message>
    <message>
        <source>只看无译文</source>
        <translation>只看無譯文</translation>
    </message>
    <message>
        <source>只看有译文</source>
        <translation>只看有譯文</translation>
    </message>
    <message>
        <source>只看有问题</source>
        <translation>只看有問題</translation>
    </message>
    <message>
        <source>只看标记</source>
        <translation>只看標記</translation>
    </message>
    <message>
        <source>只转字形</source>
        <translation>只轉字形</translation>
    </message>
    <message>
        <source>合并字幕</source>
        <translation>合併字幕</translation>
    </message>
    <message>
        <source>同样的黑色阴影，字换成暖黄。画面本身偏白（雪景、白墙、录屏）时比白字清楚。</source>
        <translation>同樣的黑色陰影，字換成暖黃。畫面本身偏白（雪景、白牆、螢幕錄影）時比白字清楚。</translation>
    </message>
    <message>
        <source>在「转换设置」里点击「开始处理」，或多选文件后批量入队</source>
        <translation>在「轉換設定」裡按一下「開始處理」，或多選檔案後批次加入佇列</translation>
    </message>
    <message>
        <source>在文件管理器中显示</source>
        <translation>在檔案管理員中顯示</translation>
    </message>
    <message>
        <source>地道用词</source>
        <translation>地道用詞</translation>
    </message>
    <message>
        <source>备注</source>
        <translation>備註</translation>
    </message>
    <message>
        <source>失败</source>
        <translation>失敗</translation>
    </message>
    <message>
        <source>好</source>
        <translation>好</translation>
    </message>
    <message>
        <source>媒体文件</source>
        <translation>媒體檔案</translation>
    </message>
    <message>
        <source>字幕</source>
        <translation>字幕</translation>
    </message>
    <message>
        <source>字幕条数</source>
        <translation>字幕條數</translation>
    </message>
    <message>
        <source>字幕格式 %1$@ 无法无损放入 %2$@ 封装，请改选其他封装，或先去掉这条字幕轨</source>
        <translation>字幕格式 %1$@ 無法無損放入 %2$@ 封裝，請改選其他封裝，或先去掉這條字幕軌</translation>
    </message>
    <message>
        <source>字符数</source>
        <translation>字元數</translation>
    </message>
    <message>
        <source>宋体-简</source>
        <translation>宋體-簡</translation>
    </message>
    <message>
        <source>导入</source>
        <translation>匯入</translation>
    </message>
    <message>
        <source>导入文件…</source>
        <translation>匯入檔案…</translation>
    </message>
    <message>
        <source>导出失败</source>
        <translation>匯出失敗</translation>
    </message>
    <message>
        <source>导出失败：%1$@</source>
        <translation>匯出失敗：%1$@</translation>
    </message>
    <message>
        <source>导出已取消</source>
        <translation>匯出已取消</translation>
    </message>
    <message>
        <source>导出的日志只保存在你选的位置，不会自动发给任何人。</source>
        <translation>匯出的日誌只儲存在你選的位置，不會自動發給任何人。</translation>
    </message>
    <message>
        <source>已取消</source>
        <translation>已取消</translation>
    </message>
    <message>
        <source>已是最新版本（%1$@）。</source>
        <translation>已是最新版本（%1$@）。</translation>
    </message>
    <message>
        <source>已暂停</source>
        <translation>已暫停</translation>
    </message>
    <message>
        <source>希腊语</source>
        <translation>希臘語</translation>
    </message>
    <message>
        <source>帧率转换</source>
        <translation>影格率轉換</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>說明</translation>
    </message>
    <message>
        <source>平移时间</source>
        <translation>平移時間</translation>
    </message>
    <message>
        <source>当前选中的「%1$@」还没有填写 API Key，请先在上方填好再点翻译</source>
        <translation>目前選取的「%1$@」還沒有填寫 API Key，請先在上方填好再點翻譯</translation>
    </message>
    <message>
        <source>快捷键</source>
        <translation>快速鍵</translation>
    </message>
    <message>
        <source>总进度 %1$@ / %2$@</source>
        <translation>總進度 %1$@ / %2$@</translation>
    </message>
    <message>
        <source>成功</source>
        <translation>成功</translation>
    </message>
    <message>
        <source>成功 %1$@ 个</source>
        <translation>成功 %1$@ 個</translation>
    </message>
    <message>
        <source>所有文件</source>
        <translation>所有檔案</translation>
    </message>
    <message>
        <source>所选封装格式不支持这种编码</source>
        <translation>所選封裝格式不支援這種編碼</translation>
    </message>
    <message>
        <source>手写楷体，文艺/人文类内容偶尔用。笔画细，小字号下别选它。不含韩文字形。</source>
        <translation>手寫楷體，文藝/人文類內容偶爾用。筆畫細，小字級下別選它。不含韓文字形。</translation>
    </message>
    <message>
        <source>打不开这些文件夹：%1$@。</source>
        <translation>打不開這些資料夾：%1$@。</translation>
    </message>
    <message>
        <source>批量字幕</source>
        <translation>批次字幕</translation>
    </message>
    <message>
        <source>批量字幕处理完成</source>
        <translation>批次字幕處理完成</translation>
    </message>
    <message>
        <source>批量字幕队列</source>
        <translation>批次字幕佇列</translation>
    </message>
    <message>
        <source>找不到内嵌的 ffmpeg/ffprobe 可执行文件</source>
        <translation>找不到內嵌的 ffmpeg/ffprobe 執行檔</translation>
    </message>
    <message>
        <source>找不到源文件或目标文件夹</source>
        <translation>找不到來源檔案或目標資料夾</translation>
    </message>
    <message>
        <source>拆分字幕</source>
        <translation>拆分字幕</translation>
    </message>
    <message>
        <source>按句子合并</source>
        <translation>按句子合併</translation>
    </message>
    <message>
        <source>捷克语</source>
        <translation>捷克語</translation>
    </message>
    <message>
        <source>提取内嵌字幕失败：</source>
        <translation>擷取內嵌字幕失敗：</translation>
    </message>
    <message>
        <source>提取音频 → </source>
        <translation>擷取音訊 → </translation>
    </message>
    <message>
        <source>播放器</source>
        <translation>播放器</translation>
    </message>
    <message>
        <source>改变全部行时间</source>
        <translation>改變全部行時間</translation>
    </message>
    <message>
        <source>改变当前和后续行时间</source>
        <translation>改變目前和後續行時間</translation>
    </message>
    <message>
        <source>改变标记之间行时间</source>
        <translation>改變標記之間行時間</translation>
    </message>
    <message>
        <source>改变选择行时间</source>
        <translation>改變選擇行時間</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>檔案</translation>
    </message>
    <message>
        <source>文件不存在或无法访问</source>
        <translation>檔案不存在或無法存取</translation>
    </message>
    <message>
        <source>文件名</source>
        <translation>檔名</translation>
    </message>
    <message>
        <source>文件名太长</source>
        <translation>檔名太長</translation>
    </message>
    <message>
        <source>文件较大的主要原因：</source>
        <translation>檔案較大的主要原因：</translation>
    </message>
    <message>
        <source>文件里没有可用的字幕内容</source>
        <translation>檔案裡沒有可用的字幕內容</translation>
    </message>
    <message>
        <source>文言文</source>
        <translation>文言文</translation>
    </message>
    <message>
        <source>斯洛文尼亚语</source>
        <translation>斯洛維尼亞語</translation>
    </message>
    <message>
        <source>无损直通 → %1$@</source>
        <translation>無損直通 → %1$@</translation>
    </message>
    <message>
        <source>无法写入字幕图像的临时文件</source>
        <translation>無法寫入字幕影像的暫存檔案</translation>
    </message>
    <message>
        <source>无法创建临时文件夹</source>
        <translation>無法建立暫存資料夾</translation>
    </message>
    <message>
        <source>无法创建临时输出目录：%1$@</source>
        <translation>無法建立暫存輸出目錄：%1$@</translation>
    </message>
    <message>
        <source>无法把输出文件移到目标位置：%1$@</source>
        <translation>無法把輸出檔案移到目標位置：%1$@</translation>
    </message>
    <message>
        <source>无法访问选中的文件</source>
        <translation>無法存取選取的檔案</translation>
    </message>
    <message>
        <source>无法读取该媒体文件</source>
        <translation>無法讀取該媒體檔案</translation>
    </message>
    <message>
        <source>无法读取这个文件的时长，不能按原始体积的百分比压缩</source>
        <translation>無法讀取這個檔案的時長，不能按原始大小的百分比壓縮</translation>
    </message>
    <message>
        <source>日志导出失败</source>
        <translation>日誌匯出失敗</translation>
    </message>
    <message>
        <source>日本語</source>
        <translation>日本語</translation>
    </message>
    <message>
        <source>时长</source>
        <translation>時長</translation>
    </message>
    <message>
        <source>时长未知，无法估算</source>
        <translation>時長未知，無法估算</translation>
    </message>
    <message>
        <source>时长过短</source>
        <translation>時長過短</translation>
    </message>
    <message>
        <source>时长（秒）</source>
        <translation>時長（秒）</translation>
    </message>
    <message>
        <source>时间倒置或空行</source>
        <translation>時間倒置或空行</translation>
    </message>
    <message>
        <source>时间重叠</source>
        <translation>時間重疊</translation>
    </message>
    <message>
        <source>是文件夹，不是视频文件</source>
        <translation>是資料夾，不是影片檔案</translation>
    </message>
    <message>
        <source>显示</source>
        <translation>顯示</translation>
    </message>
    <message>
        <source>显示媒体信息</source>
        <translation>顯示媒體資訊</translation>
    </message>
    <message>
        <source>显示详细媒体信息</source>
        <translation>顯示詳細媒體資訊</translation>
    </message>
    <message>
        <source>暂不支持 .%1$@ 格式</source>
        <translation>暫不支援 .%1$@ 格式</translation>
    </message>
    <message>
        <source>暂停</source>
        <translation>暫停</translation>
    </message>
    <message>
        <source>更新信息无法识别，可能是更新源出了问题，请稍后再试。</source>
        <translation>更新資訊無法辨識，可能是更新來源出了問題，請稍後再試。</translation>
    </message>
    <message>
        <source>更新信息的签名校验没有通过，已拒绝。请稍后再试，或到官网下载最新版本。</source>
        <translation>更新資訊的簽名驗證沒有通過，已拒絕。請稍後再試，或到官網下載最新版本。</translation>
    </message>
    <message>
        <source>更新源地址不是合法的 HTTPS 地址：%1$@</source>
        <translation>更新來源網址不是合法的 HTTPS 網址：%1$@</translation>
    </message>
    <message>
        <source>替换</source>
        <translation>取代</translation>
    </message>
    <message>
        <source>有道智云</source>
        <translation>有道智雲</translation>
    </message>
    <message>
        <source>朝鲜</source>
        <translation>朝鮮</translation>
    </message>
    <message>
        <source>未知</source>
        <translation>未知</translation>
    </message>
    <message>
        <source>未知容器</source>
        <translation>未知容器</translation>
    </message>
    <message>
        <source>未知帧率</source>
        <translation>未知影格率</translation>
    </message>
    <message>
        <source>未知码率</source>
        <translation>未知位元率</translation>
    </message>
    <message>
        <source>未知编码</source>
        <translation>未知編碼</translation>
    </message>
    <message>
        <source>未知错误</source>
        <translation>未知錯誤</translation>
    </message>
    <message>
        <source>未知音频编码</source>
        <translation>未知音訊編碼</translation>
    </message>
    <message>
        <source>柔和灰</source>
        <translation>柔和灰</translation>
    </message>
    <message>
        <source>检查更新失败：%1$@</source>
        <translation>檢查更新失敗：%1$@</translation>
    </message>
    <message>
        <source>楷体-简</source>
        <translation>楷體-簡</translation>
    </message>
    <message>
        <source>模式</source>
        <translation>模式</translation>
    </message>
    <message>
        <source>每秒超过 %1$@ 个字</source>
        <translation>每秒超過 %1$@ 個字</translation>
    </message>
    <message>
        <source>没有从文件管理器收到可用的文件。</source>
        <translation>沒有從檔案管理員收到可用的檔案。</translation>
    </message>
    <message>
        <source>没有写入目标文件夹的权限</source>
        <translation>沒有寫入目標資料夾的權限</translation>
    </message>
    <message>
        <source>没有可封装的字幕内容</source>
        <translation>沒有可封裝的字幕內容</translation>
    </message>
    <message>
        <source>没有扩展名，无法识别格式</source>
        <translation>沒有副檔名，無法辨識格式</translation>
    </message>
    <message>
        <source>没有读取源文件或写入目标文件夹的权限</source>
        <translation>沒有讀取來源檔案或寫入目標資料夾的權限</translation>
    </message>
    <message>
        <source>波兰语</source>
        <translation>波蘭語</translation>
    </message>
    <message>
        <source>泰语</source>
        <translation>泰語</translation>
    </message>
    <message>
        <source>深色</source>
        <translation>深色</translation>
    </message>
    <message>
        <source>清除已完成</source>
        <translation>清除已完成</translation>
    </message>
    <message>
        <source>源文件无法读取或已损坏</source>
        <translation>來源檔案無法讀取或已損壞</translation>
    </message>
    <message>
        <source>源文件无法读取音视频轨道</source>
        <translation>來源檔案無法讀取影音軌道</translation>
    </message>
    <message>
        <source>爱沙尼亚语</source>
        <translation>愛沙尼亞語</translation>
    </message>
    <message>
        <source>瑞典语</source>
        <translation>瑞典語</translation>
    </message>
    <message>
        <source>用 Klemvo 播放器打开</source>
        <translation>用 Klemvo 播放器開啟</translation>
    </message>
    <message>
        <source>画质风险高：有效码率约 %1$@ kbps（远低于 %2$@p 建议下限 %3$@ kbps），画面会明显模糊</source>
        <translation>畫質風險高：有效位元率約 %1$@ kbps（遠低於 %2$@p 建議下限 %3$@ kbps），畫面會明顯模糊</translation>
    </message>
    <message>
        <source>白字半透底</source>
        <translation>白字半透底</translation>
    </message>
    <message>
        <source>白字垫一层半透明黑底，不带阴影。画面花、明暗交错时最保险。</source>
        <translation>白字墊一層半透明黑底，不帶陰影。畫面花、明暗交錯時最保險。</translation>
    </message>
    <message>
        <source>白字配黑色阴影——6.6 及之前一直在用的效果，不改这个开关就跟以前完全一样。</source>
        <translation>白字配黑色陰影——6.6 及之前一直在用的效果，不改這個開關就跟以前完全一樣。</translation>
    </message>
    <message>
        <source>白字黑影</source>
        <translation>白字黑影</translation>
    </message>
    <message>
        <source>百度翻译开放平台</source>
        <translation>百度翻譯開放平台</translation>
    </message>
    <message>
        <source>目标体积太小，已按码率下限重新计算：实际输出约 %1$@，比原文件（%2$@）还大，压缩没有意义</source>
        <translation>目標大小太小，已按位元率下限重新計算：實際輸出約 %1$@，比原始檔案（%2$@）還大，壓縮沒有意義</translation>
    </message>
    <message>
        <source>目标文件夹不存在</source>
        <translation>目標資料夾不存在</translation>
    </message>
    <message>
        <source>短</source>
        <translation>短</translation>
    </message>
    <message>
        <source>短于 %1$@ 秒</source>
        <translation>短於 %1$@ 秒</translation>
    </message>
    <message>
        <source>磁盘空间不足</source>
        <translation>磁碟空間不足</translation>
    </message>
    <message>
        <source>移除</source>
        <translation>移除</translation>
    </message>
    <message>
        <source>笔画更粗壮，小字号下也压得住画面。不含韩文字形。</source>
        <translation>筆畫更粗壯，小字級下也壓得住畫面。不含韓文字形。</translation>
    </message>
    <message>
        <source>第 %1$@ 行格式不对，不是标准 SRT</source>
        <translation>第 %1$@ 行格式不對，不是標準 SRT</translation>
    </message>
    <message>
        <source>等待中</source>
        <translation>等待中</translation>
    </message>
    <message>
        <source>简体 → 繁体（字符级转换）</source>
        <translation>簡體 → 繁體（字元級轉換）</translation>
    </message>
    <message>
        <source>简体中文</source>
        <translation>簡體中文</translation>
    </message>
    <message>
        <source>粘贴字幕</source>
        <translation>貼上字幕</translation>
    </message>
    <message>
        <source>粤语</source>
        <translation>粵語</translation>
    </message>
    <message>
        <source>繁体 → 简体（字符级转换）</source>
        <translation>繁體 → 簡體（字元級轉換）</translation>
    </message>
    <message>
        <source>繁體中文</source>
        <translation>繁體中文</translation>
    </message>
    <message>
        <source>结束时间不晚于开始时间，或正文是空的</source>
        <translation>結束時間不晚於開始時間，或正文是空的</translation>
    </message>
    <message>
        <source>继续</source>
        <translation>繼續</translation>
    </message>
    <message>
        <source>罗马尼亚语</source>
        <translation>羅馬尼亞語</translation>
    </message>
    <message>
        <source>翻译服务出错（HTTP %1$@）：%2$@</source>
        <translation>翻譯服務出錯（HTTP %1$@）：%2$@</translation>
    </message>
    <message>
        <source>翻译服务返回的内容无法解析</source>
        <translation>翻譯服務傳回的內容無法解析</translation>
    </message>
    <message>
        <source>翻译结果条数不匹配（应为 %1$@ 条，实际 %2$@ 条），已跳过这批，不写回字幕</source>
        <translation>翻譯結果條數不匹配（應為 %1$@ 條，實際 %2$@ 條），已跳過這批，不寫回字幕</translation>
    </message>
    <message>
        <source>腾讯云机器翻译</source>
        <translation>騰訊雲機器翻譯</translation>
    </message>
    <message>
        <source>自定义 OpenAI 兼容接口</source>
        <translation>自訂 OpenAI 相容介面</translation>
    </message>
    <message>
        <source>芬兰语</source>
        <translation>芬蘭語</translation>
    </message>
    <message>
        <source>苹方</source>
        <translation>蘋方</translation>
    </message>
    <message>
        <source>荷兰语</source>
        <translation>荷蘭語</translation>
    </message>
    <message>
        <source>衬线宋体，纪录片/正式内容常用。不含韩文字形。</source>
        <translation>襯線宋體，紀錄片/正式內容常用。不含韓文字形。</translation>
    </message>
    <message>
        <source>视频编码 %1$@ 与 %2$@ 封装不兼容，需要重新编码</source>
        <translation>視訊編碼 %1$@ 與 %2$@ 封裝不相容，需要重新編碼</translation>
    </message>
    <message>
        <source>视频编码 %1$@ 系统无法解码，暂不支持字幕预览与烧录（转换 Tab 仍可正常转换该文件）</source>
        <translation>視訊編碼 %1$@ 系統無法解碼，暫不支援字幕預覽與燒錄（轉換 Tab 仍可正常轉換該檔案）</translation>
    </message>
    <message>
        <source>视频预览</source>
        <translation>影片預覽</translation>
    </message>
    <message>
        <source>设置</source>
        <translation>設定</translation>
    </message>
    <message>
        <source>设置…</source>
        <translation>設定…</translation>
    </message>
    <message>
        <source>识别引擎把一句话切成几段时，按句末标点合成一条（最长 7 秒、最多 4 段）；识别结果里没有句末标点时保持原样。只影响之后生成的字幕。</source>
        <translation>辨識引擎把一句話切成幾段時，按句末標點合成一條（最長 7 秒、最多 4 段）；辨識結果裡沒有句末標點時保持原樣。只影響之後產生的字幕。</translation>
    </message>
    <message>
        <source>识别引擎给出几段就是几条字幕：不加提示语、不合并、不切分，和常见桌面转写软件默认给出的结果一样。只影响之后生成的字幕。</source>
        <translation>辨識引擎給出幾段就是幾條字幕：不加提示語、不合併、不切分，和常見桌面轉錄軟體預設給出的結果一樣。只影響之後產生的字幕。</translation>
    </message>
    <message>
        <source>识别结果异常：%1$@–%2$@ 这一段是同一句话大段重复，是语音识别的「幻觉循环」（常见于识别语言判断错误、背景音乐或长时间静音）。结果没有写入，也没有拿去翻译。

可以用 TesselWhisper 单独打开这个视频检查识别结果，或者自己准备一份同名 SRT 放在视频旁边，再重新导入。</source>
        <translation>辨識結果異常：%1$@–%2$@ 這一段是同一句話大段重複，是語音辨識的「幻覺循環」（常見於辨識語言判斷錯誤、背景音樂或長時間靜音）。結果沒有寫入，也沒有拿去翻譯。

可以用 TesselWhisper 單獨開啟這個影片檢查辨識結果，或者自己準備一份同名 SRT 放在影片旁邊，再重新匯入。</translation>
    </message>
    <message>
        <source>译文</source>
        <translation>譯文</translation>
    </message>
    <message>
        <source>该文件没有视频轨道，无法烧录字幕</source>
        <translation>該檔案沒有視訊軌道，無法燒錄字幕</translation>
    </message>
    <message>
        <source>该文件系统无法读取，暂不支持字幕预览与烧录（转换 Tab 仍可正常转换该文件）</source>
        <translation>該檔案系統無法讀取，暫不支援字幕預覽與燒錄（轉換 Tab 仍可正常轉換該檔案）</translation>
    </message>
    <message>
        <source>语速过快</source>
        <translation>語速過快</translation>
    </message>
    <message>
        <source>请求过于频繁，已达到该服务商的限流</source>
        <translation>請求過於頻繁，已達到該服務商的限流</translation>
    </message>
    <message>
        <source>读取媒体信息失败：</source>
        <translation>讀取媒體資訊失敗：</translation>
    </message>
    <message>
        <source>越南语</source>
        <translation>越南語</translation>
    </message>
    <message>
        <source>跟下一条的时间叠在一起</source>
        <translation>跟下一條的時間疊在一起</translation>
    </message>
    <message>
        <source>跟随系统</source>
        <translation>跟隨系統</translation>
    </message>
    <message>
        <source>转换</source>
        <translation>轉換</translation>
    </message>
    <message>
        <source>转换失败：</source>
        <translation>轉換失敗：</translation>
    </message>
    <message>
        <source>转换失败：%1$@</source>
        <translation>轉換失敗：%1$@</translation>
    </message>
    <message>
        <source>软字幕封装 → %1$@</source>
        <translation>軟字幕封裝 → %1$@</translation>
    </message>
    <message>
        <source>输出只有 %1$@，应为 %2$@：源文件可能不完整或读取中断</source>
        <translation>輸出只有 %1$@，應為 %2$@：來源檔案可能不完整或讀取中斷</translation>
    </message>
    <message>
        <source>输出文件无法读取</source>
        <translation>輸出檔案無法讀取</translation>
    </message>
    <message>
        <source>输出文件里没有声音</source>
        <translation>輸出檔案裡沒有聲音</translation>
    </message>
    <message>
        <source>输出文件里没有画面</source>
        <translation>輸出檔案裡沒有畫面</translation>
    </message>
    <message>
        <source>输出路径不能和源文件相同，请选择另一个位置或文件名</source>
        <translation>輸出路徑不能和來源檔案相同，請選擇另一個位置或檔名</translation>
    </message>
    <message>
        <source>还没有填写该服务商的 API Key</source>
        <translation>還沒有填寫該服務商的 API Key</translation>
    </message>
    <message>
        <source>这个文件夹里没有可导入的视频</source>
        <translation>這個資料夾裡沒有可匯入的影片</translation>
    </message>
    <message>
        <source>这个文件是播放列表或文件清单，不是媒体文件</source>
        <translation>這個檔案是播放清單或檔案清單，不是媒體檔案</translation>
    </message>
    <message>
        <source>这个版本内置的更新公钥无效，无法校验更新信息。</source>
        <translation>這個版本內建的更新公鑰無效，無法驗證更新資訊。</translation>
    </message>
    <message>
        <source>这个版本没有配置更新源：构建配置里缺少更新源地址（%1$@）或更新签名公钥（%2$@）。</source>
        <translation>這個版本沒有設定更新來源：建置設定裡缺少更新來源網址（%1$@）或更新簽名公鑰（%2$@）。</translation>
    </message>
    <message>
        <source>进行中</source>
        <translation>進行中</translation>
    </message>
    <message>
        <source>连惯用语一起改成目标地区的说法（转繁体就是台湾本土惯用词语），交给上面选中的翻译引擎重写，代价是慢（约 0.45 秒一条）。</source>
        <translation>連慣用語一起改成目標地區的說法（轉繁體就是台灣本土慣用詞語），交給上面選取的翻譯引擎重寫，代價是慢（約 0.45 秒一條）。</translation>
    </message>
    <message>
        <source>退出 Klemvo</source>
        <translation>結束 Klemvo</translation>
    </message>
    <message>
        <source>选中的 %1$@ 个文件都无法处理：
</source>
        <translation>選取的 %1$@ 個檔案都無法處理：
</translation>
    </message>
    <message>
        <source>选择字幕统计表的保存位置（CSV，可直接用 Excel / LibreOffice Calc 打开）</source>
        <translation>選擇字幕統計表的儲存位置（CSV，可直接用 Excel / LibreOffice Calc 開啟）</translation>
    </message>
    <message>
        <source>选择要播放或转换的视频</source>
        <translation>選擇要播放或轉換的影片</translation>
    </message>
    <message>
        <source>选择要播放或转换的视频，也可以直接选文件夹</source>
        <translation>選擇要播放或轉換的影片，也可以直接選資料夾</translation>
    </message>
    <message>
        <source>重试</source>
        <translation>重試</translation>
    </message>
    <message>
        <source>长</source>
        <translation>長</translation>
    </message>
    <message>
        <source>队列 · %1$@</source>
        <translation>佇列 · %1$@</translation>
    </message>
    <message>
        <source>队列为空</source>
        <translation>佇列為空</translation>
    </message>
    <message>
        <source>阿拉伯语</source>
        <translation>阿拉伯語</translation>
    </message>
    <message>
        <source>阿里云机器翻译</source>
        <translation>阿里雲機器翻譯</translation>
    </message>
    <message>
        <source>随 App 打包，简繁日韩和整套西欧重音字母都有，覆盖面最广。不确定选哪个就用它。</source>
        <translation>隨 App 打包，簡繁日韓和整套西歐重音字母都有，覆蓋面最廣。不確定選哪個就用它。</translation>
    </message>
    <message>
        <source>隐藏媒体信息栏</source>
        <translation>隱藏媒體資訊列</translation>
    </message>
    <message>
        <source>韩</source>
        <translation>韓</translation>
    </message>
    <message>
        <source>音轨 %1$@</source>
        <translation>音軌 %1$@</translation>
    </message>
    <message>
        <source>音轨 %1$@ · %2$@</source>
        <translation>音軌 %1$@ · %2$@</translation>
    </message>
    <message>
        <source>音频编码 %1$@ 与 %2$@ 封装不兼容，需要重新编码音频</source>
        <translation>音訊編碼 %1$@ 與 %2$@ 封裝不相容，需要重新編碼音訊</translation>
    </message>
    <message>
        <source>预计翻译字符数</source>
        <translation>預計翻譯字元數</translation>
    </message>
    <message>
        <source>预计节省 %1$@（%2$@%%）</source>
        <translation>預計節省 %1$@（%2$@%%）</translation>
    </message>
    <message>
        <source>预计输出</source>
        <translation>預計輸出</translation>
    </message>
    <message>
        <source>黄字黑影</source>
        <translation>黃字黑影</translation>
    </message>
    <message>
        <source>黑体-简</source>
        <translation>黑體-簡</translation>
    </message>
    <message>
        <source>（未包含子文件夹）</source>
        <translation>（未包含子資料夾）</translation>
    </message>
    <message>
        <source>，失败 %1$@ 个</source>
        <translation>，失敗 %1$@ 個</translation>
    </message>
</context>
</TS>
